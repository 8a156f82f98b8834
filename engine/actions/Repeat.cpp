/*
 * Maps one overall time onto equal rounds of the inner action and starts and stops it around each
 * round. m_done counts finished rounds, and m_running tells whether the inner action has a start
 * that still needs its stop. Instants bypass this and are fired from update.
 */
#include "engine/actions/Repeat.h"

#include "engine/actions/ActionCreate.h"

#include <algorithm>

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times)
{
    auto* repeat = new Repeat();
    return autoreleaseIfInit(repeat, repeat->initWithAction(action, times));
}

Repeat::~Repeat() = default;

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times)
{
    if (!action)
        return false;
    if (!ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(times)))
        return false;
    m_inner = action;
    m_times = times;
    return true;
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_done = 0;
    m_running = false;
    // With zero times, or with an instant inside, the inner action is not started, so stop() has
    // nothing to undo.
    if (!isInstant(m_inner) && m_times > 0) {
        m_inner->startWithTarget(target);
        m_running = true;
    }
}

void Repeat::stop()
{
    // After the last round update has already stopped the inner action; the flag prevents a second
    // stop.
    if (m_running) {
        m_running = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

void Repeat::restoreTarget(Node* target)
{
    ActionInterval::restoreTarget(target);
    if (m_done < m_times && !isInstant(m_inner) && !m_running) {
        m_inner->restoreTarget(target);
        m_running = true;
    }
}

void Repeat::update(float t)
{
    if (isInstant(m_inner)) {
        while (m_done < m_times) {
            ++m_done;
            fire(m_inner);
        }
        return;
    }
    float position = t * static_cast<float>(m_times);
    // With 3 times and t = 0.5, position is 1.5 and reached is 1: round one is finished and round
    // two gets 0.5. From t = 1 the count is taken directly, so rounding can't lose the last round.
    unsigned reached = t >= 1 ? m_times : static_cast<unsigned>(std::clamp(position, 0.0f, float(m_times)));
    // Rounds passed in this step end one by one, so their instants all fire.
    while (m_done < reached) {
        // The round is brought to its end before the stop, so the next start reads the final state
        // as its base.
        m_inner->update(1);
        m_inner->stop();
        m_running = false;
        ++m_done;
        if (m_done < m_times) {
            m_inner->startWithTarget(m_target);
            m_running = true;
        }
    }
    if (m_done < m_times && m_running)
        m_inner->update(position - static_cast<float>(m_done));
}

Repeat* Repeat::copy() const
{
    FiniteTimeAction* inner = m_inner->copy();
    auto* repeat = new Repeat();
    bool initialised = repeat->initWithAction(inner, m_times);
    // The new repeat holds its own reference, so the one that came with the copy is given up.
    if (inner)
        inner->release();
    return copyIfInit(repeat, initialised);
}

ActionInterval* Repeat::reverse() const
{
    FiniteTimeAction* inner = m_inner->reverse();
    return inner ? create(inner, m_times) : nullptr;
}

} // namespace engine
