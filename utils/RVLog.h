#pragma once

namespace utils {

// Console line "[RVLog]: <text>" on standard output; the text is cut at
// 16384 bytes.
void RVLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace utils
