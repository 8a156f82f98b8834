/*
 * Adds fixed angles to a node's skew over time. startWithTarget stores the skew found on the
 * target, and update sets that start plus the share of the angles due at t. A copy or reverse
 * takes only duration and angles, so it begins from the skew it finds.
 */
#include "engine/actions/SkewBy.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

namespace engine {

SkewBy* SkewBy::create(float duration, float deltaX, float deltaY)
{
    auto* action = new SkewBy();
    return autoreleaseIfInit(action, action->initWithDuration(duration, deltaX, deltaY));
}

bool SkewBy::initWithDuration(float duration, float deltaX, float deltaY)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_deltaX = deltaX;
    m_deltaY = deltaY;
    return true;
}

void SkewBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startX = target->getSkewX();
    m_startY = target->getSkewY();
}

void SkewBy::update(float t)
{
    if (!m_target)
        return;
    // Set from the stored start, not added to the current skew: from 10 with a delta of 20, t =
    // 0.5 gives 20 however often it is called.
    m_target->setSkewX(m_startX + m_deltaX * t);
    m_target->setSkewY(m_startY + m_deltaY * t);
}

SkewBy* SkewBy::copy() const
{
    auto* action = new SkewBy();
    return copyIfInit(action, action->initWithDuration(m_duration, m_deltaX, m_deltaY));
}

ActionInterval* SkewBy::reverse() const { return create(m_duration, -m_deltaX, -m_deltaY); }

} // namespace engine
