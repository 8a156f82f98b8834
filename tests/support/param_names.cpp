/*
 * Builds case names character by character; numbers are first written as text.
 */
#include "support/param_names.h"

#include <cctype>
#include <sstream>

namespace testsupport {

std::string caseName(const std::string& text)
{
    std::string name;
    for (char c : text) {
        // The cast matters: isalnum is undefined for negative char values.
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (c == '-')
            name += "minus";
        else
            name += '_';
    }
    return name;
}

std::string caseName(float value)
{
    // Default precision keeps six significant digits, so 1234567 becomes "1_23457e_06".
    std::ostringstream text;
    text << value;
    return caseName(text.str());
}

} // namespace testsupport
