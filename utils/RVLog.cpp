/*
 * Formats into a stack buffer one byte longer than the longest text, because vsnprintf keeps the
 * last byte for the NUL.
 */
#include "utils/RVLog.h"

#include <cstdarg>
#include <cstdio>

namespace utils {

void RVLog(const char* format, ...)
{
    static constexpr int kMaxText = 16384;
    char text[kMaxText + 1];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::printf("[RVLog]: %s\n", text);
}

} // namespace utils
