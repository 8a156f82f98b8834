/*
 * Tests the clock, the midnight notification and the daily mission counters that depend on them.
 * The wall clock is set by hand and frames are drawn with a chosen length, so hours pass in a few
 * calls. launch() repeats the application's start-up: it drops the singletons, refreshes the
 * launch time, loads the counters and resets the daily ones if the date has changed. Only what was
 * saved to the user defaults survives from one launch to the next.
 */
#include "game_support.h"

#include <ctime>

using gametest::GameTest;

namespace {

using gametest::utcMs;

class ClockTest : public GameTest {
protected:
    void setClock(std::int64_t ms) { engine::Director::getInstance()->setWallClockMs(ms); }
    void frames(int n, float dt = 1.0f / 60)
    {
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance()->drawFrame(dt);
    }
    // Start-up as the application does it.
    void launch(std::int64_t ms)
    {
        // The clock is set before the launch time is refreshed, and that refresh comes before the
        // two dates are compared; otherwise the comparison would use stale times.
        restart();
        setClock(ms);
        TimeManager::getInstance()->refreshLaunchedTime();
        MissionManager::getInstance()->load();
        TimeManager* clock = TimeManager::getInstance();
        if (TimeManager::isAnotherDay(clock->getLaunchedTime(), clock->getLastLaunchedTime()))
            MissionManager::getInstance()->resetDailyMission(nullptr);
        MissionManager::getInstance()->observeReachZeroHour();
        engine::NotificationCenter::getInstance()->addObserver(
            &m_listener, [this](engine::Ref*) { ++m_midnights; }, TimeManager::kReachZeroHour);
        TimeManager::getInstance()->scheduleReachZeroHour();
    }
    static void fillCounters()
    {
        MissionManager* missions = MissionManager::getInstance();
        // Most values differ, so counters mixed up with each other show in expectDailyZero(),
        // which expects exactly these numbers.
        missions->setFinishedLevelNum(5);
        missions->setRightQuestionNum(6);
        missions->setFriendFaceNum(7);
        missions->setLaunchedNum(8);
        missions->addSharedNum(1)->addSharedNum(1);
        missions->setUpdatedCardNum(1);
        missions->setTutorialVideoNum(1);
        missions->setPraiseNum(1);
        missions->setRemondedNum(2);
        // launch() throws the managers away, so unsaved counters would be lost before the check.
        missions->save();
    }
    static void expectDailyZero(bool zero)
    {
        MissionManager* m = MissionManager::getInstance();
        EXPECT_EQ(m->getFinishedLevelNum(), zero ? 0 : 5);
        EXPECT_EQ(m->getFriendFaceNum(), zero ? 0 : 7);
        EXPECT_EQ(m->getLaunchedNum(), zero ? 0 : 8);
        EXPECT_EQ(m->getSharedNum(), zero ? 0 : 2);
        EXPECT_EQ(m->getRemondedNum(), zero ? 0 : 2);
        // The others never reset.
        EXPECT_EQ(m->getRightQuestionNum(), 6);
        EXPECT_EQ(m->getUpdatedCardNum(), 1);
        EXPECT_EQ(m->getTutorialVideoNum(), 1);
        EXPECT_EQ(m->getPraiseNum(), 1);
    }

    // The notification center wants an engine::Ref as observer; this one has no behaviour of its
    // own.
    class Listener : public engine::Ref {
    public:
        Listener() = default;
    };
    Listener m_listener;
    int m_midnights = 0;
};

} // namespace

TEST_F(ClockTest, CountersLiveInTheUserDefaultsOnlyAfterSave)
{
    fillCounters();
    MissionManager::getInstance()->addSharedNum(1); // not saved
    restart();
    MissionManager::getInstance()->load();
    EXPECT_EQ(MissionManager::getInstance()->getSharedNum(), 2);
    // Reads the stored key directly, spelled as it is: under another key, counters already saved
    // would no longer be found.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("RemondedNum"), 2);
    // No save() follows, so the zeros found after the restart were stored by the reset itself.
    MissionManager::getInstance()->resetDailyMission(nullptr);
    restart();
    MissionManager::getInstance()->load();
    expectDailyZero(true);
}

TEST_F(ClockTest, DailyResetComparesTheWholeDate)
{
    // The last two rows mark the border: noon to 00:00:01 of the next date resets, while 00:00:00
    // to 23:59:59 of one date does not.
    struct Case {
        std::int64_t last;
        std::int64_t now;
        bool reset;
    };
    const Case cases[] = {
        {utcMs(2024, 5, 3), utcMs(2024, 6, 3), true}, // same day of the month, another month
        {utcMs(2023, 6, 3), utcMs(2024, 6, 3), true},
        {utcMs(2024, 5, 31), utcMs(2024, 6, 1, 0, 0, 1), true},
        {utcMs(2024, 6, 1, 0, 0, 0), utcMs(2024, 6, 1, 23, 59, 59), false},
    };
    for (const Case& c : cases) {
        launch(c.last);
        fillCounters();
        launch(c.now);
        SCOPED_TRACE(c.now);
        EXPECT_EQ(TimeManager::getInstance()->getLastLaunchedTime(), c.last);
        EXPECT_EQ(TimeManager::getInstance()->getLaunchedTime(), c.now);
        expectDailyZero(c.reset);
    }
}

TEST_F(ClockTest, FirstLaunchHasNoLastTime)
{
    launch(utcMs(2024, 6, 1));
    EXPECT_EQ(TimeManager::getInstance()->getLastLaunchedTime(), 0);
    // A last time of 0 counts as another day, so the first launch also takes the reset path.
    EXPECT_TRUE(TimeManager::isAnotherDay(TimeManager::getInstance()->getLaunchedTime(), 0));
    // Milliseconds of this size are far below 2^53, so the double holds them exactly.
    EXPECT_DOUBLE_EQ(engine::UserDefault::getInstance()->getDoubleForKey("LaunchedTime"),
                     static_cast<double>(utcMs(2024, 6, 1)));
}

TEST_F(ClockTest, DateFields)
{
    // The extra 250 ms stay in getCurrentTime() but do not show in the text, which ends at whole
    // seconds.
    setClock(utcMs(2024, 6, 1, 9, 5, 7) + 250);
    EXPECT_EQ(TimeManager::getCurrentTime(), utcMs(2024, 6, 1, 9, 5, 7) + 250);
    EXPECT_EQ(TimeManager::getCurrentTimeStr(), "2024-06-01 09:05:07");
    const std::int64_t t = utcMs(2024, 6, 1, 9, 5, 7);
    EXPECT_EQ(TimeManager::getDay(t), 1);
    EXPECT_EQ(TimeManager::getHour(t), 9);
    EXPECT_EQ(TimeManager::getMinute(t), 5);
    EXPECT_EQ(TimeManager::getSecond(t), 7);
    EXPECT_EQ(TimeManager::secondsToNextMidnight(utcMs(2024, 6, 1, 23, 59, 30)), 30);
    // Exactly at midnight the answer is a full day, not 0.
    EXPECT_EQ(TimeManager::secondsToNextMidnight(utcMs(2024, 6, 1, 0, 0, 0)), 86400);
}

TEST_F(ClockTest, MidnightResetsAtMidnightAndADayLater)
{
    launch(utcMs(2024, 6, 1, 23, 59, 30));
    fillCounters();
    // 29 * 60 frames of 1/60 s make 29 s, one short of midnight; the next 120 bring it to 31 s.
    frames(29 * 60);
    EXPECT_EQ(m_midnights, 0);
    expectDailyZero(false);
    frames(2 * 60);
    EXPECT_EQ(m_midnights, 1);
    expectDailyZero(true);

    fillCounters();
    // The count starts about 1 s after midnight, so 23 hours lead to about 23:00:01. The 24th hour
    // crosses midnight, and one short frame gives slack.
    for (int hour = 0; hour < 23; ++hour)
        frames(1, 3600.0f);
    EXPECT_EQ(m_midnights, 1);
    frames(1, 3600.0f);
    frames(1);
    EXPECT_EQ(m_midnights, 2);
    expectDailyZero(true);
}

TEST_F(ClockTest, ReturningFromTheBackgroundCatchesAMissedMidnight)
{
    launch(utcMs(2024, 6, 1, 23, 0, 0));
    fillCounters();
    // In the background frames stop while the wall clock goes on.
    setClock(utcMs(2024, 6, 2, 9, 0, 0));
    // The missed midnight is announced within this call, before any frame is drawn.
    EXPECT_TRUE(TimeManager::getInstance()->checkDateOnForeground());
    EXPECT_EQ(m_midnights, 1);
    expectDailyZero(true);
    // The old timer would fire an hour of frames later; it was re-armed for
    // the next midnight instead.
    frames(1, 3601.0f);
    EXPECT_EQ(m_midnights, 1);
    // The date is the same as at the last check, so nothing is announced.
    EXPECT_FALSE(TimeManager::getInstance()->checkDateOnForeground());
    setClock(utcMs(2024, 6, 2, 23, 59, 59));
    // Brings the timer in line with the clock although the date has not changed: 1 s is left, and
    // two frames of 1 s pass it.
    TimeManager::getInstance()->checkDateOnForeground();
    frames(2, 1.0f);
    EXPECT_EQ(m_midnights, 2);
}
