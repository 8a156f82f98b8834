/*
 * Fixes what one director frame does and in which order, and how stopping, pausing, ending and the
 * clocks change that. Small nodes, timers and posted events write to the journal or bump counters,
 * and the tests then advance the director. stepFrame() moves by a fixed sixtieth of a second,
 * while mainLoop() measures the time from the frame clock. The fixture resets the director around
 * each test, because it is one shared instance.
 */
#include "director_test_support.h"

#include "engine/input/Acceleration.h"
#include "engine/input/InputInjection.h"
#include "engine/platform/HostEventQueue.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;
using enginetest::Journal;

namespace {

// A node that runs a function when it draws.
struct Hook : Node {
    std::function<void()> onDraw;
    std::function<void()> onEnterHook;
    static Hook* make(std::function<void()> onDraw)
    {
        auto* node = createAutoreleased<Hook>();
        node->onDraw = std::move(onDraw);
        return node;
    }
    void draw() override
    {
        if (onDraw)
            onDraw();
    }
    void onEnter() override
    {
        // The base call comes first, so the node has already entered when the hook runs.
        Node::onEnter();
        if (onEnterHook)
            onEnterHook();
    }
};

struct SampleLayer : Layer {
    std::function<void(const Acceleration&)> onSample;
    // Calls the function without a check, so onSample must be set before a sample arrives; an
    // empty std::function would throw.
    void didAccelerate(Acceleration* sample) override { onSample(*sample); }
};

// Writes to the journal when it goes.
struct Mortal : Ref {
    Journal* journal = nullptr;
    // Needs the journal pointer set and the journal still alive at the last release.
    ~Mortal() override { journal->push_back("drain"); }
};

using DirectorFrameTest = enginetest::DirectorTest;

} // namespace

TEST_F(DirectorFrameTest, OneFrameRunsEveryStageInOrder)
{
    Scene* first = Scene::create();
    auto* sampler = createAutoreleased<SampleLayer>();
    sampler->onSample = [&](const Acceleration&) { journal.push_back("accelerometer"); };
    sampler->setAccelerometerEnabled(true);
    first->addChild(sampler);
    // Uses up one frame to make the sampler's scene current. Nothing writes to the journal yet, so
    // it holds only the frame under test.
    runScene(first);

    Scene* second = Scene::create();
    Hook* content = Hook::make([&] { journal.push_back("draw scene"); });
    // A scene change has no callback of its own here; the new content entering marks the moment it
    // happens.
    content->onEnterHook = [&] { journal.push_back("replacement"); };
    second->addChild(content);
    director()->setNotificationNode(Hook::make([&] {
        journal.push_back("notification node");
        auto* mortal = new Mortal();
        mortal->journal = &journal;
        // Released while drawing, yet "drain" is expected after "end": the pool is emptied once
        // the rendering is over.
        mortal->autorelease();
    }));
    director()->setRenderHooks([&] { journal.push_back("begin"); }, [&] { journal.push_back("end"); });
    // Interval, repeat count and delay are all 0, so the timer fires once, in the next frame.
    director()->getScheduler()->schedule([&](float) { journal.push_back("tick"); }, first, "probe", 0, 0, 0, false);
    HostEventQueue::shared().post([&] { journal.push_back("host event"); });
    input::injectAcceleration(0, 0, 1);
    // The inputs above and this request only wait here. They were queued in a different order from
    // the one expected, so the journal shows the order of the frame's stages and not that of the
    // calls.
    director()->replaceScene(second);

    director()->stepFrame();
    director()->setRenderHooks(nullptr, nullptr);
    EXPECT_EQ(journal, (Journal{"host event", "accelerometer", "tick", "replacement", "begin", "draw scene",
                                "notification node", "end", "drain"}));
    EXPECT_EQ(director()->getRunningScene(), second);
}

TEST_F(DirectorFrameTest, NotificationNodeIsVisitedWithoutASceneAndNeverEnters)
{
    int visits = 0;
    Hook* node = Hook::make([&] { ++visits; });
    director()->setNotificationNode(node);
    frames(3);
    EXPECT_EQ(visits, 3);
    EXPECT_FALSE(node->isRunning());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

TEST_F(DirectorFrameTest, AutoreleasedObjectsLiveUntilTheFrameEnds)
{
    bool aliveInNotificationNode = false;
    Mortal* mortal = nullptr;
    director()->getScheduler()->schedule(
        [&](float) {
            mortal = new Mortal();
            mortal->journal = &journal;
            mortal->autorelease();
        },
        timerTarget(), "make", 0, 0, 0, false);
    // The timer makes the object before anything is drawn, so an empty journal at this point means
    // it is still alive.
    director()->setNotificationNode(Hook::make([&] { aliveInNotificationNode = journal.empty(); }));
    director()->stepFrame();
    EXPECT_TRUE(aliveInNotificationNode);
    EXPECT_EQ(journal, (Journal{"drain"}));
}

TEST_F(DirectorFrameTest, StoppedLoopRunsNothing)
{
    int events = 0, ticks = 0;
    director()->getScheduler()->schedule([&](float) { ++ticks; }, timerTarget(), "tick", 0,
                                         Scheduler::kRepeatForever, 0, false);
    director()->stopAnimation();
    HostEventQueue::shared().post([&] { ++events; });
    frames(3);
    // Both ways of advancing are tried, because a stopped director must ignore each of them.
    director()->mainLoop();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(director()->getTotalFrames(), 0u);

    director()->startAnimation();
    frames(1);
    // The event posted while stopped was held back, not dropped, and is delivered once.
    EXPECT_EQ(events, 1);
    EXPECT_EQ(ticks, 1);
}

TEST_F(DirectorFrameTest, FirstFrameAfterARestartGetsOneInterval)
{
    double now = 100;
    director()->setFrameClock([&] { return now; });
    std::vector<float> deltas;
    director()->getScheduler()->schedule([&](float dt) { deltas.push_back(dt); }, timerTarget(),
                                         "dt", 0, Scheduler::kRepeatForever, 0, false);

    // With no earlier frame to measure from, the first delta is one interval, 1/60 s.
    director()->mainLoop(); // first frame ever
    now += 0.05;
    director()->mainLoop();
    director()->stopAnimation();
    now += 20; // in the background
    director()->mainLoop();
    director()->startAnimation();
    now += 10;
    // The clock has gone from 100.05 to 130.05, but the 30 s gap must not reach the timers: this
    // frame counts as a first one again.
    director()->mainLoop();
    now += 0.02;
    director()->mainLoop();

    // Five calls of mainLoop() give four deltas, since the one made while stopped ran no timer.
    ASSERT_EQ(deltas.size(), 4u);
    EXPECT_FLOAT_EQ(deltas[0], 1.0f / 60);
    EXPECT_NEAR(deltas[1], 0.05f, 1e-5f);
    EXPECT_FLOAT_EQ(deltas[2], 1.0f / 60);
    EXPECT_NEAR(deltas[3], 0.02f, 1e-5f);
}

TEST_F(DirectorFrameTest, PausedDirectorDrawsAndTakesEventsButTimersWait)
{
    int ticks = 0, draws = 0, events = 0;
    director()->getScheduler()->schedule([&](float) { ++ticks; }, timerTarget(), "tick", 0,
                                         Scheduler::kRepeatForever, 0, false);
    director()->setNotificationNode(Hook::make([&] { ++draws; }));
    director()->pause();
    HostEventQueue::shared().post([&] { ++events; });
    frames(2);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(draws, 2);
    // Two frames ran but the event came once: it leaves the queue when delivered, even while
    // paused.
    EXPECT_EQ(events, 1);
    director()->resume();
    frames(1);
    EXPECT_EQ(ticks, 1);
}

TEST_F(DirectorFrameTest, ManualWallClockMovesWithTheFrames)
{
    director()->setWallClockMs(1'000'000);
    EXPECT_EQ(director()->getWallClockMs(), 1'000'000);
    frames(60);
    // 60 frames of 1/60 s add 1000 ms; the tolerance of 1 ms absorbs rounding.
    EXPECT_NEAR(static_cast<double>(director()->getWallClockMs()), 1'001'000.0, 1.0);
    director()->drawFrame(0.5f);
    EXPECT_NEAR(static_cast<double>(director()->getWallClockMs()), 1'001'500.0, 1.0);
    director()->useRealWallClock();
    // Real time counts milliseconds since 1970 and is far above this bound, while the manual clock
    // stood near one million.
    EXPECT_GT(director()->getWallClockMs(), 1'600'000'000'000LL);
}

TEST_F(DirectorFrameTest, EndStopsTheFramesAndRaisesTheQuitFlag)
{
    int draws = 0;
    director()->setNotificationNode(Hook::make([&] { ++draws; }));
    director()->end();
    EXPECT_TRUE(director()->isQuitRequested());
    frames(2);
    EXPECT_EQ(draws, 0);
}

TEST_F(DirectorFrameTest, PurgeHooksRunUntilRemoved)
{
    int purged = 0;
    int id = director()->addPurgeCachedDataHook([&] { ++purged; });
    director()->purgeCachedData();
    director()->removePurgeCachedDataHook(id);
    // The second purge comes after the removal, so the count has to stay at 1.
    director()->purgeCachedData();
    EXPECT_EQ(purged, 1);
}
