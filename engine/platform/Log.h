#pragma once

#include <functional>
#include <string>

namespace engine {

// The platform log. Lines go to standard error unless a sink is set (tests
// capture them).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logText(const std::string& text);
void setLogSink(std::function<void(const std::string&)> sink);

} // namespace engine
