/*
 * Formats printf-style messages and sends each line, under one lock, to the sink or to standard
 * error.
 */
#include "engine/platform/Log.h"

#include "engine/base/StringFormat.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {
std::mutex g_logMutex;
std::function<void(const std::string&)> g_sink;
} // namespace

void setLogSink(std::function<void(const std::string&)> sink)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_sink = std::move(sink);
}

void logText(const std::string& text)
{
    // Held while the sink runs, so lines do not interleave; a sink must not log, as the mutex is
    // not recursive.
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_sink)
        g_sink(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatString(format, args);
    va_end(args);
    logText(text);
}

} // namespace engine
