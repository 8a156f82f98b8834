/*
 * Checks the game clock and the calendar helpers of QMFunctions against a wall clock that the test
 * sets through the director. The fixture also fixes the time zone, since the helpers for the time
 * of day and for dates work in local time. Both settings belong to the whole process, so they are
 * put back after each test.
 */
#include "framework/QMFunctions.h"

#include "engine/platform/Director.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// 2012-05-21 11:31:32 UTC.
constexpr std::int64_t kEpochMs = 1337599892000LL;
// 2 to the power of 32, the number of values a 32-bit millisecond reading can take.
constexpr std::int64_t kWrapMs = 4294967296LL;

class TimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance()->reset();
        // Copied before setenv, which may invalidate the pointer from getenv. The optional tells
        // an unset variable from an empty one, so TearDown can restore either.
        if (const char* tz = std::getenv("TZ"))
            m_savedTz = tz;
        // With local time equal to UTC the expected hours hold on every machine; tzset makes the C
        // library read the changed variable.
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_savedTz)
            setenv("TZ", m_savedTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        engine::Director::getInstance()->useRealWallClock();
        engine::Director::getInstance()->reset();
    }
    void setClock(std::int64_t ms) { engine::Director::getInstance()->setWallClockMs(ms); }

    std::optional<std::string> m_savedTz;
};

} // namespace

TEST_F(TimeTest, MillisecondsCountFromTheGameEpoch)
{
    // The reading is the distance from the epoch modulo 2^32: one millisecond before it gives the
    // largest value, and a full turn after it gives 0 again.
    const std::pair<std::int64_t, std::uint32_t> cases[] = {
        {kEpochMs, 0u},
        {kEpochMs + 1234, 1234u},
        {kEpochMs + 86400000, 86400000u},
        {kEpochMs - 1, 0xFFFFFFFFu},
        {kEpochMs + kWrapMs, 0u},
    };
    for (const auto& [wall, expected] : cases) {
        setClock(wall);
        EXPECT_EQ(QMGetCurrentTimeMS(), expected) << wall;
    }
    setClock(kEpochMs + 61500);
    EXPECT_EQ(QMGetCurrentTimeSec(), 61u);
}

TEST_F(TimeTest, WrapKeepsUnsignedDifferencesRight)
{
    // The readings are 4294966296 and 1000. Subtracting them as unsigned 32-bit values wraps as
    // well and still gives 2000, so elapsed time must be computed this way and not by comparing
    // readings.
    setClock(kEpochMs + kWrapMs - 1000);
    std::uint32_t before = QMGetCurrentTimeMS();
    setClock(kEpochMs + kWrapMs + 1000);
    std::uint32_t after = QMGetCurrentTimeMS();
    EXPECT_LT(after, before) << "49.7 days on, the reading has wrapped";
    EXPECT_EQ(static_cast<std::uint32_t>(after - before), 2000u);
}

TEST_F(TimeTest, ManualClockMovesWithFrames)
{
    setClock(kEpochMs);
    // A sixtieth of a second is no whole number of milliseconds, hence the tolerance of 2 on the
    // sum.
    for (int i = 0; i < 60; ++i)
        engine::Director::getInstance()->drawFrame(1.0f / 60);
    EXPECT_NEAR(static_cast<double>(QMGetCurrentTimeMS()), 1000.0, 2.0);
}

TEST_F(TimeTest, LocalTimeOfDayAndDistanceToADate)
{
    setClock(kEpochMs);
    EXPECT_EQ(QMGetTimeOfDay(), 11 * 3600 + 31 * 60 + 32);
    EXPECT_EQ(QMGetTimeDifferenceToDate(2012, 5, 21, 12, 31, 32), 3600);
    // From 11:31:32 to midnight are 12 hours, 28 minutes and 28 seconds.
    EXPECT_EQ(QMGetTimeDifferenceToDate(2012, 5, 22, 0, 0, 0), 12 * 3600 + 28 * 60 + 28);
    // A date already past gives a negative distance, not zero.
    EXPECT_EQ(QMGetTimeDifferenceToDate(2012, 5, 21, 11, 31, 30), -2);
}
