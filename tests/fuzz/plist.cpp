// The property-list reader and the geometry strings of sprite sheets.
#include "FuzzSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/platform/PlistReader.h"

#include <string>

// Parses the input as a property list and, when that gives a dictionary, reads each entry through
// every typed getter, whatever its real type, and its string form through the geometry parsers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::AutoreleasePool pool;
    const std::string input = fuzzsupport::text(data, size);
    using engine::PlistReader;
    if (engine::Dictionary* root = PlistReader::dictionaryWithString(input)) {
        for (const engine::Dictionary::Entry& entry : *root) {
            PlistReader::intValue(root, entry.key);
            PlistReader::floatValue(root, entry.key);
            PlistReader::boolValue(root, entry.key);
            const std::string value = PlistReader::stringValue(root, entry.key);
            PlistReader::rectFromString(value);
            PlistReader::pointFromString(value);
            PlistReader::sizeFromString(value);
        }
    }
    // The raw input also goes straight to the rectangle parser, so that code is reached without a
    // well-formed list around it.
    PlistReader::rectFromString(input);
    PlistReader::parse(input);
    return 0;
}
