/*
 * Drives a Scheduler by hand in steps of a sixtieth of a second and checks on which frames
 * callbacks run and what elapsed time they receive. A Probe serves as the target and records its
 * calls, while run() numbers the frames and calls update() once per frame. A test whose callback
 * changes timers must set the probe's scheduler pointer before the first update.
 */
#include "engine/platform/Scheduler.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Ref;
using engine::Scheduler;

namespace {

constexpr float kFrame = 1.0f / 60;

struct Probe : Ref {
    std::vector<int> firedAt; // frame numbers
    std::vector<float> dts;
    int frame = 0;
    Scheduler* scheduler = nullptr;
    void tick(float dt)
    {
        firedAt.push_back(frame);
        dts.push_back(dt);
    }
    void selfRemove(float)
    {
        firedAt.push_back(frame);
        scheduler->unscheduleSelector(schedule_selector(Probe::selfRemove), this);
    }
    void reschedule(float dt)
    {
        tick(dt);
        scheduler->scheduleSelector(schedule_selector(Probe::tick), this, 0, 0, 0, false);
    }
};

// Numbers frames from 1, so a recorded 1 means the first update of this call. A second call
// restarts the numbering but keeps what firedAt already holds.
std::vector<int> run(Scheduler& scheduler, Probe& probe, int frames)
{
    for (probe.frame = 1; probe.frame <= frames; ++probe.frame)
        scheduler.update(kFrame);
    return probe.firedAt;
}

} // namespace

TEST(Scheduler, TimerFiringFramesAtSixtyFps)
{
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> frames;
    };
    // The 1/24 interval lasts 2.5 frames, so it is first reached on frame 3. Counting then starts
    // again from zero, which gives 6; carrying the extra half frame over would give 5.
    const Case cases[] = {
        {1.0f / 60, Scheduler::kRepeatForever, 0, {1, 2, 3, 4, 5, 6}},
        {1.0f / 24, Scheduler::kRepeatForever, 0, {3, 6}},
        {0.05f, 2, 0, {3, 6}},        // repeat 2 = three calls, but only six frames
        {0, 0, 0, {1}},               // once, next frame
        {0, 2, 0, {1, 2, 3}},         // repeat n means n + 1 calls
        {1.0f / 60, 1, 0.05f, {3, 4}}, // first call after the delay
    };
    for (const Case& c : cases) {
        Scheduler scheduler;
        Probe probe;
        scheduler.scheduleSelector(schedule_selector(Probe::tick), &probe, c.interval, c.repeat, c.delay, false);
        EXPECT_EQ(run(scheduler, probe, 6), c.frames) << "interval " << c.interval << " repeat " << c.repeat;
    }
}

TEST(Scheduler, TimerGetsTimeSinceItLastFired)
{
    Scheduler scheduler;
    Probe probe;
    scheduler.scheduleSelector(schedule_selector(Probe::tick), &probe, 1.0f / 24, false);
    run(scheduler, probe, 6);
    ASSERT_EQ(probe.dts.size(), 2u);
    EXPECT_NEAR(probe.dts[0], 3 * kFrame, 1e-6);
    EXPECT_NEAR(probe.dts[1], 3 * kFrame, 1e-6);
}

TEST(Scheduler, SchedulingAgainChangesOnlyTheInterval)
{
    Scheduler scheduler;
    Probe probe;
    scheduler.scheduleSelector(schedule_selector(Probe::tick), &probe, 1.0f / 24, false);
    probe.frame = 1;
    scheduler.update(kFrame);
    scheduler.update(kFrame); // elapsed 2 frames
    // A timer restarted here would also fire on frame 3, but with a dt of one frame. The three
    // frames checked below show that the two already elapsed were kept.
    scheduler.scheduleSelector(schedule_selector(Probe::tick), &probe, 1.0f / 60, false);
    probe.frame = 3;
    scheduler.update(kFrame);
    EXPECT_EQ(probe.firedAt, std::vector<int>({3}));
    EXPECT_NEAR(probe.dts[0], 3 * kFrame, 1e-6); // kept its elapsed time
}

TEST(Scheduler, TimersMadeDuringATickWaitForTheNextFrame)
{
    Scheduler scheduler;
    Probe probe;
    probe.scheduler = &scheduler;
    scheduler.scheduleSelector(schedule_selector(Probe::reschedule), &probe, 0, 0, 0, false);
    // The callback on frame 1 adds a one-shot tick timer, which runs on frame 2 and is then
    // finished. Running it within the same update would give 1, 1.
    EXPECT_EQ(run(scheduler, probe, 3), std::vector<int>({1, 2}));
}

TEST(Scheduler, TimerMayUnscheduleItself)
{
    Scheduler scheduler;
    Probe probe;
    probe.scheduler = &scheduler;
    scheduler.scheduleSelector(schedule_selector(Probe::selfRemove), &probe, 0, false);
    EXPECT_EQ(run(scheduler, probe, 3), std::vector<int>({1}));
    EXPECT_FALSE(scheduler.isScheduled(schedule_selector(Probe::selfRemove), &probe));
}

TEST(Scheduler, PausedTargetsDoNotAdvance)
{
    Scheduler scheduler;
    Probe probe;
    scheduler.scheduleSelector(schedule_selector(Probe::tick), &probe, 1.0f / 24, true);
    run(scheduler, probe, 6);
    EXPECT_TRUE(probe.firedAt.empty());
    scheduler.resumeTarget(&probe);
    probe.firedAt.clear();
    // Had the six paused frames counted, the timer would fire on frame 1. Firing on 3 shows that
    // its 2.5-frame wait began at the resume.
    EXPECT_EQ(run(scheduler, probe, 3), std::vector<int>({3}));
}

TEST(Scheduler, UpdatesRunByPriorityBeforeTimers)
{
    Scheduler scheduler;
    Probe a, b, c;
    std::vector<std::string> order;
    scheduler.scheduleSelector(schedule_selector(Probe::tick), &c, 0, false);
    scheduler.schedule([&](float) { order.push_back("timer"); }, &c, "t", 0, Scheduler::kRepeatForever, 0, false);
    scheduler.scheduleUpdateForTarget(&a, 5, false, [&](float) { order.push_back("a5"); });
    scheduler.scheduleUpdateForTarget(&b, -1, false, [&](float) { order.push_back("b-1"); });
    scheduler.scheduleUpdateForTarget(&c, 5, false, [&](float) { order.push_back("c5"); });
    scheduler.update(kFrame);
    // The timer was scheduled first yet runs last. Lower priority numbers go first, and the two
    // updates at 5 keep the order in which they were added.
    EXPECT_EQ(order, (std::vector<std::string>{"b-1", "a5", "c5", "timer"}));
}
