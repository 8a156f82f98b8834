/*
 * Forwards start, stop and time to an inner interval, bending the time through easeTime() on the
 * way.
 */
#include "engine/actions/ActionEase.h"

namespace engine {

ActionEase::~ActionEase() = default;

bool ActionEase::initWithAction(ActionInterval* action)
{
    if (!action)
        return false;
    if (!ActionInterval::initWithDuration(action->getDuration()))
        return false;
    m_inner = action;
    return true;
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop()
{
    m_inner->stop();
    ActionInterval::stop();
}

// At or beyond the ends t bypasses easeTime(), so the inner action gets exactly 0 or 1 there.
void ActionEase::update(float t) { m_inner->update(t <= 0 || t >= 1 ? t : easeTime(t)); }

void ActionEase::restoreTarget(Node* target)
{
    ActionInterval::restoreTarget(target);
    m_inner->restoreTarget(target);
}

} // namespace engine
