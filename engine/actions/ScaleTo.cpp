/*
 * Moves a node's scale in a straight line from whatever it is at the start to fixed end values.
 * startWithTarget must run before update, as it reads the start scale and derives the deltas. A
 * copy takes only the duration and end values, so it measures its own start.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    auto* action = new ScaleTo();
    return autoreleaseIfInit(action, action->initWithDuration(duration, scaleX, scaleY));
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_endX = scaleX;
    m_endY = scaleY;
    return true;
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    m_deltaX = m_endX - m_startX;
    m_deltaY = m_endY - m_startY;
}

void ScaleTo::update(float t)
{
    if (!m_target)
        return;
    // At t = 1 the end value is set directly, since start plus delta can miss it by a rounding
    // error.
    m_target->setScaleX(t == 1 ? m_endX : m_startX + m_deltaX * t);
    m_target->setScaleY(t == 1 ? m_endY : m_startY + m_deltaY * t);
}

ScaleTo* ScaleTo::copy() const
{
    auto* action = new ScaleTo();
    return copyIfInit(action, action->initWithDuration(m_duration, m_endX, m_endY));
}

} // namespace engine
