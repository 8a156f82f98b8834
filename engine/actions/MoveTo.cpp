/*
 * Fixes the path in startWithTarget, from the target's position then to the stored end, and update
 * interpolates along it.
 */
#include "engine/actions/MoveTo.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Point& position)
{
    auto* action = new MoveTo();
    return autoreleaseIfInit(action, action->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Point& position)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_end = position;
    return true;
}

void MoveTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    m_delta = m_end - m_start;
}

void MoveTo::update(float t)
{
    // At t == 1 the stored end is used as it is, since m_start + (m_end - m_start) can round to a
    // slightly different point.
    if (m_target)
        m_target->setPosition(t == 1 ? m_end : m_start + m_delta * t);
}

MoveTo* MoveTo::copy() const
{
    auto* action = new MoveTo();
    return copyIfInit(action, action->initWithDuration(m_duration, m_end));
}

} // namespace engine
