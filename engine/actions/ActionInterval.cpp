/*
 * Turns frame deltas into progress for update(), and runs zero-length children in one go for
 * composites.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>

namespace engine {

bool ActionInterval::initWithDuration(float duration)
{
    m_duration = duration > 0 ? duration : 0;
    m_elapsed = 0;
    m_firstTick = true;
    return true;
}

bool ActionInterval::isDone() const { return m_elapsed >= m_duration; }

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
    m_firstTick = true;
}

void ActionInterval::step(float dt)
{
    // The first step discards dt: with a duration of 2, steps of 0.5 give t = 0, 0.25, 0.5.
    if (m_firstTick) {
        m_firstTick = false;
        m_elapsed = 0;
    } else {
        m_elapsed += dt;
    }
    update(m_duration > 0 ? std::clamp(m_elapsed / m_duration, 0.0f, 1.0f) : 1.0f);
}

void ActionInterval::fire(FiniteTimeAction* action)
{
    action->startWithTarget(m_target);
    action->update(1);
    action->stop();
}

} // namespace engine
