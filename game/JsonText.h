#pragma once

#include <json/json.h>

#include <string>

// jsoncpp wrapped so that nothing throws: parsing reports failure, member
// reads give defaults for missing or mistyped values.
namespace JsonText {

// Comments allowed. False (and `out` null) when the text does not parse.
bool parse(const std::string& text, Json::Value& out);
// Indented, one member per line, object members in key order.
std::string styled(const Json::Value& value);

// The member when `object` is an object that has it, else null.
const Json::Value& member(const Json::Value& object, const char* key);
std::string stringMember(const Json::Value& object, const char* key);
int intMember(const Json::Value& object, const char* key);
bool boolMember(const Json::Value& object, const char* key);
// A string, or "" for any other kind.
std::string asText(const Json::Value& value);

} // namespace JsonText
