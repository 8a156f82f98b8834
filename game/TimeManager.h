#pragma once

#include "engine/base/Ref.h"

#include <cstdint>
#include <string>

// The game's clock: wall-clock milliseconds, local date fields, the launch
// times that tell whether the day changed, and the midnight notification
// "NotificationReachZeroHour".
class TimeManager : public engine::Ref {
public:
    static constexpr const char* kReachZeroHour = "NotificationReachZeroHour";

    static TimeManager* getInstance();
    // Unschedules and forgets the instance (tests).
    static void destroyInstance();

    void init() {}

    // Milliseconds since the Unix epoch, from the engine's wall clock.
    static std::int64_t getCurrentTime();
    // Local fields of ms / 1000.
    static int getDay(std::int64_t ms);
    static int getHour(std::int64_t ms);
    static int getMinute(std::int64_t ms);
    static int getSecond(std::int64_t ms);
    // "%d-%02d-%02d %02d:%02d:%02d", local.
    static std::string getCurrentTimeStr();
    // Another local calendar date (year, month and day compared), so a
    // launch a month later on the same day number counts as a new day.
    static bool isAnotherDay(std::int64_t a, std::int64_t b);
    // Seconds from ms to the next local midnight (at least 1).
    static int secondsToNextMidnight(std::int64_t ms);

    // lastLaunchedTime := stored "LaunchedTime"; launchedTime := now; stored.
    void refreshLaunchedTime();
    std::int64_t getLaunchedTime() const { return m_launchedTime; }
    std::int64_t getLastLaunchedTime() const { return m_lastLaunchedTime; }

    // Arms the midnight timer on the engine scheduler, timed from the wall
    // clock (call at start-up).
    void scheduleReachZeroHour();
    // The timer's function: posts the notification when the date changed,
    // then arms the timer again for the next midnight.
    void reachZeroHour(float dt);
    // Frame time stands still in the background, so the timer can be late:
    // call on return to the foreground. Posts the notification when the date
    // changed meanwhile and re-arms the timer. True when it posted.
    bool checkDateOnForeground();

private:
    TimeManager() = default;
    static int dayKey(std::int64_t ms);

    std::int64_t m_launchedTime = 0;
    std::int64_t m_lastLaunchedTime = 0;
    int m_lastDayKey = 0;
};
