/*
 * Drives the inner interval by its own step, not by a share of the total time, and restarts it
 * once it is done. The outer duration is that of one round.
 */
#include "engine/actions/RepeatForever.h"

#include "engine/actions/ActionCreate.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    auto* repeat = new RepeatForever();
    return autoreleaseIfInit(repeat, repeat->initWithAction(action));
}

RepeatForever::~RepeatForever() = default;

bool RepeatForever::initWithAction(ActionInterval* action)
{
    if (!action)
        return false;
    if (!ActionInterval::initWithDuration(action->getDuration()))
        return false;
    m_inner = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop()
{
    m_inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt)
{
    m_inner->step(dt);
    if (!m_inner->isDone())
        return;
    // Taken before the restart puts the inner action into a new round. With a duration of 1 and
    // 1.2 elapsed, 0.2 is carried over.
    float overshoot = m_inner->getElapsed() - m_inner->getDuration();
    m_inner->stop();
    m_inner->startWithTarget(m_target);
    // A zero-length body runs once per frame, not again at once.
    if (m_inner->getDuration() > 0) {
        // The zero step opens the new round, so the overshoot is not its first step. At most one
        // restart happens per call; a round finished by the overshoot is noticed on the next call.
        m_inner->step(0);
        m_inner->step(overshoot);
    }
}

void RepeatForever::update(float t) { m_inner->update(t); }

void RepeatForever::restoreTarget(Node* target)
{
    ActionInterval::restoreTarget(target);
    m_inner->restoreTarget(target);
}

RepeatForever* RepeatForever::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* repeat = new RepeatForever();
    bool initialised = repeat->initWithAction(inner);
    if (inner)
        inner->release();
    return copyIfInit(repeat, initialised);
}

ActionInterval* RepeatForever::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    return inner ? create(inner) : nullptr;
}

} // namespace engine
