/*
 * Native reports are wrapped as queued work that looks the entry point up when it runs, so one
 * registered after posting but before the drain is still called.
 */
#include "host/MainLoop.h"

#include "host/JavaBridge.h"

#include "engine/platform/HostEventQueue.h"
#include "engine/platform/Log.h"

namespace host {

void postToMainLoop(std::function<void()> work)
{
    if (work)
        engine::HostEventQueue::shared().post(std::move(work));
}

void postNative(std::string className, std::string method, std::vector<Value> args)
{
    // The closure owns its strings and arguments, as the caller has returned by then.
    postToMainLoop([className = std::move(className), method = std::move(method), args = std::move(args)] {
        if (JavaBridge::shared().callNative(className, method, args).missing())
            engine::log("JavaBridge: no native %s.%s", className.c_str(), method.c_str());
    });
}

} // namespace host
