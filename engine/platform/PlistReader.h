#pragma once

#include "engine/base/Geometry.h"

#include <string>

namespace engine {

class Array;
class Dictionary;
class Ref;

// Reads XML property lists into engine containers: <dict> becomes a
// Dictionary, <array> an Array, and every scalar a String (<true/> and
// <false/> become "true" and "false"; <data> keeps its base64 text).
class PlistReader {
public:
    // The root object (autoreleased), or null with a log line when the text
    // is not a well-formed property list.
    static Ref* parse(const std::string& xml);
    // Through FileUtils; null unless the root is a dictionary.
    static Dictionary* dictionaryWithContentsOfFile(const std::string& file);
    static Dictionary* dictionaryWithString(const std::string& xml);
    static Array* arrayWithContentsOfFile(const std::string& file);

    // Typed reads of a value under a key, with a fallback for a missing one.
    static std::string stringValue(const Dictionary* dict, const std::string& key, const std::string& fallback = {});
    static float floatValue(const Dictionary* dict, const std::string& key, float fallback = 0);
    static int intValue(const Dictionary* dict, const std::string& key, int fallback = 0);
    static bool boolValue(const Dictionary* dict, const std::string& key, bool fallback = false);

    // The sprite-sheet notations "{x,y}", "{w,h}" and "{{x,y},{w,h}}";
    // zero when malformed.
    static Point pointFromString(const std::string& text);
    static Size sizeFromString(const std::string& text);
    static Rect rectFromString(const std::string& text);
};

} // namespace engine
