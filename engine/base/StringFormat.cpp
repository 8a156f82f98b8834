/*
 * Formats in two passes, the first to measure and the second to write; an error or an empty result
 * gives an empty string.
 */
#include "engine/base/StringFormat.h"

#include <cstdio>
#include <vector>

namespace engine {

std::string formatString(const char* format, va_list args)
{
    // Measuring uses up a va_list, so it works on a copy and leaves args for the second pass.
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0)
        return {};
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<std::size_t>(needed));
}

} // namespace engine
