/*
 * Feeds the inner action mirrored time while passing start, stop and restore on to it. An instant
 * has no time to mirror, so it is fired once per start. m_running pairs the inner start with its
 * stop, and m_fired guards the instant.
 */
#include "engine/actions/ReverseTime.h"

#include "engine/actions/ActionCreate.h"

namespace engine {

ReverseTime* ReverseTime::create(FiniteTimeAction* action)
{
    auto* reverse = new ReverseTime();
    return autoreleaseIfInit(reverse, reverse->initWithAction(action));
}

ReverseTime::~ReverseTime() = default;

bool ReverseTime::initWithAction(FiniteTimeAction* action)
{
    if (!action)
        return false;
    if (!ActionInterval::initWithDuration(action->getDuration()))
        return false;
    m_inner = action;
    return true;
}

void ReverseTime::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_fired = false;
    m_running = false;
    if (!isInstant(m_inner)) {
        m_inner->startWithTarget(target);
        m_running = true;
    }
}

void ReverseTime::stop()
{
    if (m_running) {
        m_running = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

void ReverseTime::restoreTarget(Node* target)
{
    ActionInterval::restoreTarget(target);
    if (!isInstant(m_inner) && !m_running) {
        m_inner->restoreTarget(target);
        m_running = true;
    }
}

void ReverseTime::update(float t)
{
    if (isInstant(m_inner)) {
        if (!m_fired) {
            // Later updates in the same run find the flag set and do not fire again;
            // startWithTarget clears it.
            m_fired = true;
            fire(m_inner);
        }
        return;
    }
    // At t = 0.25 the inner action gets 0.75, and at t = 1 it gets 0, its starting state.
    if (m_running)
        m_inner->update(1 - t);
}

ReverseTime* ReverseTime::copy() const
{
    FiniteTimeAction* inner = m_inner->copy();
    auto* reverse = new ReverseTime();
    bool initialised = reverse->initWithAction(inner);
    if (inner)
        inner->release();
    return copyIfInit(reverse, initialised);
}

ActionInterval* ReverseTime::reverse() const
{
    // A copy is returned so that the result shares no running state with this action. It is owned
    // here, hence the autorelease.
    FiniteTimeAction* inner = m_inner->copy();
    inner->autorelease();
    // Reversing twice gives the action itself; wrap instants so the type fits.
    if (auto* interval = dynamic_cast<ActionInterval*>(inner))
        return interval;
    return create(inner);
}

} // namespace engine
