/*
 * Routes failed asserts to one replaceable handler for the whole program, and returns false so
 * that the guarded call can back out.
 */
#include "engine/base/Assert.h"

#include "engine/platform/Log.h"

#include <utility>

namespace engine {

namespace {

void logAndRecover(const AssertFailure& failure) { logText(failure.message); }

AssertHandler& currentHandler()
{
    // A local static is built on first use, so asserts work even during static initialization.
    static AssertHandler handler = logAndRecover;
    return handler;
}

} // namespace

AssertHandler setAssertHandler(AssertHandler handler)
{
    AssertHandler previous = std::move(currentHandler());
    // An empty std::function would throw when called, so null puts the default back.
    currentHandler() = handler ? std::move(handler) : AssertHandler(logAndRecover);
    return previous;
}

bool assertFailed(const char* condition, const char* message, const char* file, int line)
{
    // A copy: the handler may replace itself while it runs.
    AssertHandler handler = currentHandler();
    handler(AssertFailure{condition, message, file, line});
    return false;
}

} // namespace engine
