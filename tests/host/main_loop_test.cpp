/*
 * Checks that work handed to the main loop waits in the shared HostEventQueue and runs on the
 * thread that drains it. postNative() and postToMainLoop() feed the same queue, so their relative
 * order is kept. A native is looked up on the bridge at delivery, which is why the cases register
 * and post in different orders.
 */
#include "host/JavaBridge.h"
#include "host/MainLoop.h"

#include "engine/platform/HostEventQueue.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <thread>

using host::JavaBridge;
using host::Value;

namespace {

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        JavaBridge::shared().clear();
        queue().clear();
    }
    void TearDown() override
    {
        JavaBridge::shared().clear();
        queue().clear();
        // One case installs a sink that writes to its own local vector. Removing it here also
        // covers a case that ends early on a failed ASSERT.
        engine::setLogSink(nullptr);
    }
    static engine::HostEventQueue& queue() { return engine::HostEventQueue::shared(); }
};

} // namespace

TEST_F(MainLoopTest, PostedNativeRunsOnlyWhenTheQueueIsDrained)
{
    std::vector<std::string> order;
    JavaBridge::shared().registerNative("com/pelmarigons/tumblequiz/VideoManagerAndroid", "onUploadProgress",
                                        [&](const std::vector<Value>& args) {
                                            order.push_back("progress " + args.at(0).toString());
                                            return Value();
                                        });
    host::postNative("com/pelmarigons/tumblequiz/VideoManagerAndroid", "onUploadProgress", {Value(10)});
    // Plain work is posted between two natives to show that both kinds share one order.
    host::postToMainLoop([&] { order.push_back("work"); });
    host::postNative("com/pelmarigons/tumblequiz/VideoManagerAndroid", "onUploadProgress", {Value(20)});
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(queue().pending(), 3u);

    queue().drain();
    EXPECT_EQ(order, (std::vector<std::string>{"progress 10", "work", "progress 20"}));
    EXPECT_EQ(queue().pending(), 0u);
}

TEST_F(MainLoopTest, PostsFromWorkerThreadsRunOnTheDrainingThread)
{
    std::thread::id ranOn;
    std::thread worker([&] { host::postToMainLoop([&] { ranOn = std::this_thread::get_id(); }); });
    // Joining first makes sure the post is in the queue before it is counted.
    worker.join();
    // An empty function takes no place in the queue, so the count below stays at 1.
    host::postToMainLoop(nullptr); // ignored
    EXPECT_EQ(queue().pending(), 1u);
    queue().drain();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(MainLoopTest, NativeLookedUpWhenDeliveredNotWhenPosted)
{
    std::vector<std::string> log;
    engine::setLogSink([&](const std::string& line) { log.push_back(line); });
    int calls = 0;
    // Posted before CallC is registered, yet it is delivered, because the entry exists by the time
    // of the drain.
    host::postNative("org/quarrymint/QMNativeInterface", "CallC", {"PlatformInited", ""});
    JavaBridge::shared().registerNative("org/quarrymint/QMNativeInterface", "CallC", [&](const std::vector<Value>&) {
        ++calls;
        return Value("");
    });
    host::postNative("org/quarrymint/QMNativeInterface", "Gone");
    queue().drain();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(log.size(), 1u); // the unregistered one is skipped with a line
    EXPECT_NE(log[0].find("Gone"), std::string::npos);
}
