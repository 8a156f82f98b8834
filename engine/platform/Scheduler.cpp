/*
 * Runs per-frame update functions and interval timers, all on one scaled clock. The scheduling
 * methods fill two vectors; update walks the update entries, which are sorted by priority, and
 * then the timers. Callbacks may schedule and unschedule while these loops run, so during a tick
 * removal only sets a flag and new entries are marked fresh, and both are settled when the tick
 * ends. Pausing is kept per target in a separate list that both loops consult. Targets are raw
 * pointers, so they have to be unscheduled before they are destroyed.
 */
#include "engine/platform/Scheduler.h"

#include "engine/base/Assert.h"

#include <algorithm>

namespace engine {

struct Scheduler::Timer {
    SEL_SCHEDULE selector = nullptr;
    std::function<void(float)> callback;
    std::string key;
    Ref* target = nullptr;
    float interval = 0;
    float delay = 0;
    unsigned repeat = kRepeatForever;
    unsigned timesExecuted = 0;
    float elapsed = 0;
    // True until the first firing of a timer with a delay; meanwhile delay replaces interval as
    // the time to wait.
    bool useDelay = false;
    bool removed = false;
    bool fresh = false; // made during the current tick

    void fire(float dt)
    {
        if (selector)
            (target->*selector)(dt);
        else if (callback)
            callback(dt);
    }
};

struct Scheduler::UpdateEntry {
    Ref* target = nullptr;
    int priority = 0;
    std::function<void(float)> update;
    bool removed = false;
    bool fresh = false;
};

// Defined here because destroying the unique_ptr vectors needs the complete Timer and UpdateEntry
// types, which the header only declares.
Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Timer* Scheduler::findTimer(SEL_SCHEDULE selector, const std::string& key, const Ref* target) const
{
    for (const auto& timer : m_timers) {
        // A removed timer may still sit in the list during a tick. Skipping it lets the same
        // selector or key be scheduled anew from within a callback.
        if (timer->removed || timer->target != target)
            continue;
        // Selector timers match by selector and function timers by key, so the two kinds do not
        // collide on one target.
        if (selector ? timer->selector == selector : (!timer->selector && timer->key == key))
            return timer.get();
    }
    return nullptr;
}

void Scheduler::addTimer(std::unique_ptr<Timer> timer)
{
    if (Timer* existing = findTimer(timer->selector, timer->key, timer->target)) {
        // Elapsed time, repeat count, delay and, for a function timer, the old callback all stay
        // as they were.
        existing->interval = timer->interval;
        return;
    }
    timer->fresh = m_inTick;
    timer->useDelay = timer->delay > 0;
    m_timers.push_back(std::move(timer));
}

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                                 bool paused)
{
    if (!ENGINE_ASSERT(selector && target, "Scheduler::scheduleSelector: no selector or no target"))
        return;
    auto timer = std::make_unique<Timer>();
    timer->selector = selector;
    timer->target = target;
    timer->interval = interval;
    timer->repeat = repeat;
    timer->delay = delay;
    addTimer(std::move(timer));
    // Pausing applies to the whole target, so its other timers and its update stop as well.
    if (paused)
        pauseTarget(target);
}

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, bool paused)
{
    scheduleSelector(selector, target, interval, kRepeatForever, 0, paused);
}

void Scheduler::schedule(std::function<void(float)> callback, Ref* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused)
{
    if (!ENGINE_ASSERT(callback && !key.empty(), "Scheduler::schedule: no callback or no key"))
        return;
    auto timer = std::make_unique<Timer>();
    timer->callback = std::move(callback);
    timer->key = key;
    timer->target = target;
    timer->interval = interval;
    timer->repeat = repeat;
    timer->delay = delay;
    addTimer(std::move(timer));
    if (paused && target)
        pauseTarget(target);
}

void Scheduler::unscheduleSelector(SEL_SCHEDULE selector, Ref* target)
{
    if (Timer* timer = findTimer(selector, {}, target))
        timer->removed = true;
    purgeRemoved();
}

void Scheduler::unschedule(const std::string& key, Ref* target)
{
    if (Timer* timer = findTimer(nullptr, key, target))
        timer->removed = true;
    purgeRemoved();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const
{
    return findTimer(selector, {}, target) != nullptr;
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const
{
    return findTimer(nullptr, key, target) != nullptr;
}

void Scheduler::scheduleUpdateForTarget(Ref* target, int priority, bool paused, std::function<void(float)> update)
{
    if (!ENGINE_ASSERT(target && update, "Scheduler::scheduleUpdateForTarget: no target or no update"))
        return;
    // The first registration wins: a new priority or function takes effect only after the old
    // entry is unscheduled.
    for (const auto& entry : m_updates)
        if (entry->target == target && !entry->removed)
            return;
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->priority = priority;
    entry->update = std::move(update);
    entry->fresh = m_inTick;
    // upper_bound places the entry after those of equal priority, so they run in the order they
    // were added.
    auto at = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                               [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    m_updates.insert(at, std::move(entry));
    if (paused)
        pauseTarget(target);
}

void Scheduler::unscheduleUpdateForTarget(const Ref* target)
{
    for (auto& entry : m_updates)
        if (entry->target == target)
            entry->removed = true;
    purgeRemoved();
}

void Scheduler::unscheduleAllForTarget(const Ref* target)
{
    for (auto& timer : m_timers)
        if (timer->target == target)
            timer->removed = true;
    for (auto& entry : m_updates)
        if (entry->target == target)
            entry->removed = true;
    // The pause mark goes too, so a later schedule for this target starts out running.
    // Unscheduling a single timer leaves the mark in place.
    m_pausedTargets.erase(std::remove(m_pausedTargets.begin(), m_pausedTargets.end(), target),
                          m_pausedTargets.end());
    purgeRemoved();
}

void Scheduler::unscheduleAll()
{
    for (auto& timer : m_timers)
        timer->removed = true;
    for (auto& entry : m_updates)
        entry->removed = true;
    m_pausedTargets.clear();
    purgeRemoved();
}

void Scheduler::pauseTarget(Ref* target)
{
    if (target && !isTargetPaused(target))
        m_pausedTargets.push_back(target);
}

void Scheduler::resumeTarget(Ref* target)
{
    m_pausedTargets.erase(std::remove(m_pausedTargets.begin(), m_pausedTargets.end(), target),
                          m_pausedTargets.end());
}

bool Scheduler::isTargetPaused(const Ref* target) const
{
    return std::find(m_pausedTargets.begin(), m_pausedTargets.end(), target) != m_pausedTargets.end();
}

void Scheduler::purgeRemoved()
{
    // Entries stay in place during a tick so that indices and pointers held
    // by the loop remain valid.
    if (m_inTick)
        return;
    std::erase_if(m_timers, [](const std::unique_ptr<Timer>& t) { return t->removed; });
    std::erase_if(m_updates, [](const std::unique_ptr<UpdateEntry>& e) { return e->removed; });
}

void Scheduler::update(float dt)
{
    dt *= m_timeScale;
    m_inTick = true;
    ++m_tickNumber;

    for (std::size_t i = 0; i < m_updates.size(); ++i) {
        // The vector owns its entries through pointers, so this one stays valid even if a callback
        // adds entries and the vector reallocates.
        UpdateEntry* entry = m_updates[i].get();
        if (entry->removed || entry->fresh || isTargetPaused(entry->target))
            continue;
        // The callback may release the last other reference to its own target.
        RefPtr<Ref> keepAlive(entry->target);
        entry->update(dt);
    }

    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        Timer* timer = m_timers[i].get();
        // A paused timer gathers no elapsed time and resumes where it stopped.
        if (timer->removed || timer->fresh || (timer->target && isTargetPaused(timer->target)))
            continue;
        timer->elapsed += dt;
        // With interval 0.5 and frames of 0.2, elapsed reaches 0.6 on the third frame. The
        // callback gets 0.6 and counting restarts at 0, so the extra 0.1 is not carried over. An
        // interval of 0 fires every frame.
        float due = timer->useDelay ? timer->delay : timer->interval;
        if (timer->elapsed < due)
            continue;
        float sinceLast = timer->elapsed;
        timer->elapsed = 0;
        timer->useDelay = false;
        // With repeat 2 the count reaches 3 on the third call, which exceeds 2, so that call is
        // the last.
        ++timer->timesExecuted;
        // Marked before the call so that the callback may schedule the same
        // selector again as a new timer.
        if (timer->repeat != kRepeatForever && timer->timesExecuted > timer->repeat)
            timer->removed = true;
        RefPtr<Ref> keepAlive(timer->target);
        timer->fire(sinceLast);
    }

    // Cleared only after both loops, so a timer made by an update function also waits for the next
    // frame.
    for (auto& timer : m_timers)
        timer->fresh = false;
    for (auto& entry : m_updates)
        entry->fresh = false;
    // Must be reset before purgeRemoved, which returns at once while a tick is running.
    m_inTick = false;
    purgeRemoved();
}

} // namespace engine
