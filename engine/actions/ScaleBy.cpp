/*
 * Moves a node's scale by a factor on each axis. startWithTarget reads the current scale and turns
 * the factors into amounts to add, then update sets the start plus the share due at time t. Each
 * step is worked out from the stored start, so time may run back without drift.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY)
{
    auto* action = new ScaleBy();
    return autoreleaseIfInit(action, action->initWithDuration(duration, scaleX, scaleY));
}

bool ScaleBy::initWithDuration(float duration, float scaleX, float scaleY)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_byX = scaleX;
    m_byY = scaleY;
    return true;
}

void ScaleBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    // Start 2 with factor 3 gives a delta of 4, so t = 0.5 sets 4 and t = 1 sets 6.
    m_deltaX = m_startX * m_byX - m_startX;
    m_deltaY = m_startY * m_byY - m_startY;
}

void ScaleBy::update(float t)
{
    if (!m_target)
        return;
    m_target->setScaleX(m_startX + m_deltaX * t);
    m_target->setScaleY(m_startY + m_deltaY * t);
}

ScaleBy* ScaleBy::copy() const
{
    auto* action = new ScaleBy();
    return copyIfInit(action, action->initWithDuration(m_duration, m_byX, m_byY));
}

ActionInterval* ScaleBy::reverse() const
{
    // A zero factor has no reciprocal to undo it, so callers must be ready for null here.
    if (m_byX == 0 || m_byY == 0)
        return nullptr;
    return create(m_duration, 1 / m_byX, 1 / m_byY);
}

} // namespace engine
