/*
 * Moves a node's skew from its present angles to fixed ones. startWithTarget has to come first,
 * since update blends between the start it stored and the end values given at set-up.
 */
#include "engine/actions/SkewTo.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

namespace engine {

SkewTo* SkewTo::create(float duration, float skewX, float skewY)
{
    auto* action = new SkewTo();
    return autoreleaseIfInit(action, action->initWithDuration(duration, skewX, skewY));
}

bool SkewTo::initWithDuration(float duration, float skewX, float skewY)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_endX = skewX;
    m_endY = skewY;
    return true;
}

void SkewTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startX = target->getSkewX();
    m_startY = target->getSkewY();
}

void SkewTo::update(float t)
{
    if (!m_target)
        return;
    // The exact end is used at t = 1 to keep rounding out of the final skew. Other times,
    // overshoot included, follow the line: 10 to 30 at t = 1.5 gives 40.
    m_target->setSkewX(t == 1 ? m_endX : m_startX + (m_endX - m_startX) * t);
    m_target->setSkewY(t == 1 ? m_endY : m_startY + (m_endY - m_startY) * t);
}

SkewTo* SkewTo::copy() const
{
    auto* action = new SkewTo();
    return copyIfInit(action, action->initWithDuration(m_duration, m_endX, m_endY));
}

} // namespace engine
