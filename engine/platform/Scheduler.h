#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Per-frame updates and interval timers. Inside a tick: updates by priority
// (lower first), then timers in the order they were scheduled. A timer fires
// at most once per frame, gets the time since it last fired, and restarts at 0
// after firing. `repeat` n means n + 1 calls; the first comes after `delay`
// when one is given, else after `interval`. Timers made during a tick fire
// first on the next frame. Targets need not be nodes.
class Scheduler : public Ref {
public:
    static constexpr unsigned kRepeatForever = 0xfffffffe;
    static constexpr int kPrioritySystem = -2147483647 - 1;

    Scheduler();
    ~Scheduler() override;

    float getTimeScale() const { return m_timeScale; }
    void setTimeScale(float scale) { m_timeScale = scale; }

    // Runs one frame of updates and timers.
    void update(float dt);

    // Scheduling a selector that is already scheduled for the target changes
    // only its interval.
    void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                          bool paused);
    void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    // Same rules for a function timer identified by (target, key).
    void schedule(std::function<void(float)> callback, Ref* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void unscheduleSelector(SEL_SCHEDULE selector, Ref* target);
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    bool isScheduled(const std::string& key, const Ref* target) const;

    // One update function per target, called every frame.
    void scheduleUpdateForTarget(Ref* target, int priority, bool paused, std::function<void(float)> update);
    void unscheduleUpdateForTarget(const Ref* target);

    void unscheduleAllForTarget(const Ref* target);
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

private:
    struct Timer;
    struct UpdateEntry;

    Timer* findTimer(SEL_SCHEDULE selector, const std::string& key, const Ref* target) const;
    void addTimer(std::unique_ptr<Timer> timer);
    void purgeRemoved();

    float m_timeScale = 1.0f;
    std::vector<std::unique_ptr<Timer>> m_timers;
    std::vector<std::unique_ptr<UpdateEntry>> m_updates;
    std::vector<const Ref*> m_pausedTargets;
    bool m_inTick = false;
    unsigned m_tickNumber = 0;
};

} // namespace engine
