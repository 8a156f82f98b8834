/*
 * Wraps jsoncpp so that bad input turns into plain defaults. Reads go through member(), which
 * answers with a shared null value, and the typed readers turn that into "", 0 or false.
 */
#include "game/JsonText.h"

#include <cmath>
#include <memory>
#include <sstream>

namespace JsonText {

bool parse(const std::string& text, Json::Value& out)
{
    out = Json::Value();
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        if (reader->parse(text.data(), text.data() + text.size(), &out, &errors))
            return true;
    } catch (const std::exception&) {
    }
    // A failed parse can leave a partly filled value, so it is cleared again.
    out = Json::Value();
    return false;
}

std::string styled(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    builder["emitUTF8"] = true;
    try {
        return Json::writeString(builder, value) + "\n";
    } catch (const std::exception&) {
        return std::string();
    }
}

const Json::Value& member(const Json::Value& object, const char* key)
{
    static const Json::Value null;
    // jsoncpp's find() raises an error on arrays, strings and numbers, so they are turned away
    // first.
    if (!object.isObject())
        return null;
    const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : null;
}

std::string asText(const Json::Value& value) { return value.isString() ? value.asString() : std::string(); }

std::string stringMember(const Json::Value& object, const char* key) { return asText(member(object, key)); }

int intMember(const Json::Value& object, const char* key)
{
    const Json::Value& value = member(object, key);
    if (value.isInt())
        return value.asInt();
    if (value.isDouble()) {
        double number = value.asDouble();
        // The range test comes before the cast, which is undefined for values an int cannot hold.
        // 2.9 gives 2, while 3000000000 gives 0.
        if (std::isfinite(number) && number > -2147483648.0 && number < 2147483648.0)
            return static_cast<int>(number);
    }
    return 0;
}

bool boolMember(const Json::Value& object, const char* key)
{
    const Json::Value& value = member(object, key);
    if (value.isBool())
        return value.asBool();
    // Numbers count as true after truncation, so 1 is true but 0.5 is false.
    return intMember(object, key) != 0;
}

} // namespace JsonText
