/*
 * Reads the engine's wall clock, splits it into local calendar fields and posts a notification
 * when the local date changes. The date last seen is kept as one integer key, recorded by
 * refreshLaunchedTime or the first scheduleReachZeroHour. The timer and the return to the
 * foreground share checkDateOnForeground, which compares keys, posts on a difference and arms the
 * timer again.
 */
#include "game/TimeManager.h"

#include "engine/platform/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/Scheduler.h"
#include "engine/platform/UserDefault.h"

#include <cstdio>
#include <ctime>

namespace {

TimeManager*& instance()
{
    static TimeManager* shared = nullptr;
    return shared;
}

std::tm localFields(std::int64_t ms)
{
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm fields{};
    localtime_r(&seconds, &fields);
    return fields;
}

} // namespace

TimeManager* TimeManager::getInstance()
{
    if (!instance()) {
        instance() = new TimeManager();
        instance()->init();
    }
    return instance();
}

void TimeManager::destroyInstance()
{
    TimeManager* manager = instance();
    if (!manager)
        return;
    // A timer left behind would call a released object, so it goes before the release.
    if (engine::Director* director = engine::Director::peekInstance())
        director->getScheduler()->unscheduleAllForTarget(manager);
    instance() = nullptr;
    manager->release();
}

std::int64_t TimeManager::getCurrentTime() { return engine::Director::getInstance()->getWallClockMs(); }

int TimeManager::getDay(std::int64_t ms) { return localFields(ms).tm_mday; }
int TimeManager::getHour(std::int64_t ms) { return localFields(ms).tm_hour; }
int TimeManager::getMinute(std::int64_t ms) { return localFields(ms).tm_min; }
int TimeManager::getSecond(std::int64_t ms) { return localFields(ms).tm_sec; }

std::string TimeManager::getCurrentTimeStr()
{
    const std::tm now = localFields(getCurrentTime());
    char text[64];
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                  now.tm_hour, now.tm_min, now.tm_sec);
    return text;
}

int TimeManager::dayKey(std::int64_t ms)
{
    const std::tm fields = localFields(ms);
    // tm_year counts from 1900 and tm_mon from 0: 7 March 2024 gives 20240307. No present date
    // gives 0, which is why 0 can mean "not recorded yet".
    return (fields.tm_year + 1900) * 10000 + (fields.tm_mon + 1) * 100 + fields.tm_mday;
}

bool TimeManager::isAnotherDay(std::int64_t a, std::int64_t b) { return dayKey(a) != dayKey(b); }

int TimeManager::secondsToNextMidnight(std::int64_t ms)
{
    const std::tm now = localFields(ms);
    std::tm midnight = now;
    // mktime carries an overflowing day, so 31 January plus one becomes 1 February.
    midnight.tm_mday += 1;
    midnight.tm_hour = 0;
    midnight.tm_min = 0;
    midnight.tm_sec = 0;
    // Minus one lets mktime decide on daylight saving; a day with a clock change is not 24 hours
    // long.
    midnight.tm_isdst = -1;
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    const long long delay = static_cast<long long>(std::mktime(&midnight)) - static_cast<long long>(seconds);
    return delay < 1 ? 1 : static_cast<int>(delay);
}

void TimeManager::refreshLaunchedTime()
{
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    // Must be read before the new time overwrites it; a first launch reads 0.
    m_lastLaunchedTime = static_cast<std::int64_t>(defaults->getDoubleForKey("LaunchedTime", 0));
    m_launchedTime = getCurrentTime();
    defaults->setDoubleForKey("LaunchedTime", static_cast<double>(m_launchedTime));
    defaults->flush();
    m_lastDayKey = dayKey(m_launchedTime);
}

void TimeManager::scheduleReachZeroHour()
{
    const std::int64_t now = getCurrentTime();
    // Left at 0, the key would make the next check report a date change.
    if (m_lastDayKey == 0)
        m_lastDayKey = dayKey(now);
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // A second schedule would only change the interval, not the delay.
    scheduler->unscheduleSelector(schedule_selector(TimeManager::reachZeroHour), this);
    scheduler->scheduleSelector(schedule_selector(TimeManager::reachZeroHour), this, 86400.0f,
                                engine::Scheduler::kRepeatForever, static_cast<float>(secondsToNextMidnight(now)),
                                false);
}

bool TimeManager::checkDateOnForeground()
{
    const int today = dayKey(getCurrentTime());
    const bool changed = today != m_lastDayKey;
    if (changed) {
        // Stored before posting, so a listener that calls back into this check does not trigger a
        // second post.
        m_lastDayKey = today;
        engine::NotificationCenter::getInstance()->postNotification(kReachZeroHour);
    }
    // Armed even without a change: a timer that fires slightly early then waits out the remaining
    // seconds.
    scheduleReachZeroHour();
    return changed;
}

void TimeManager::reachZeroHour(float /*dt*/) { checkDateOnForeground(); }
