#pragma once

#include <cstdarg>
#include <string>

namespace engine {

// printf-style formatting into a std::string, of any length.
std::string formatString(const char* format, va_list args);

} // namespace engine
