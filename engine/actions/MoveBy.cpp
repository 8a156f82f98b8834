/*
 * Places the target at its recorded start plus a share t of the delta; since each update sets the
 * whole position, position changes made elsewhere during the run are overwritten.
 */
#include "engine/actions/MoveBy.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Point& delta)
{
    auto* action = new MoveBy();
    return autoreleaseIfInit(action, action->initWithDuration(duration, delta));
}

bool MoveBy::initWithDuration(float duration, const Point& delta)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_delta = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Read at start, not at init, so a copy or a restart moves on from wherever the target is by
    // then.
    m_start = target->getPosition();
}

void MoveBy::update(float t)
{
    if (m_target)
        m_target->setPosition(m_start + m_delta * t);
}

MoveBy* MoveBy::copy() const
{
    auto* action = new MoveBy();
    return copyIfInit(action, action->initWithDuration(m_duration, m_delta));
}

ActionInterval* MoveBy::reverse() const { return create(m_duration, -m_delta); }

} // namespace engine
