/*
 * Adds a share of the given angles to the rotation read at start. One angle drives setRotation,
 * while two angles drive the X and Y rotations separately; the init overload picks the mode, and
 * copy and reverse keep it.
 */
#include "engine/actions/RotateBy.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float angle)
{
    auto* action = new RotateBy();
    return autoreleaseIfInit(action, action->initWithDuration(duration, angle));
}

RotateBy* RotateBy::create(float duration, float angleX, float angleY)
{
    auto* action = new RotateBy();
    return autoreleaseIfInit(action, action->initWithDuration(duration, angleX, angleY));
}

bool RotateBy::initWithDuration(float duration, float angle)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_separate = false;
    // Both fields are filled, but in this mode update, copy and reverse read only m_angleX.
    m_angleX = m_angleY = angle;
    return true;
}

bool RotateBy::initWithDuration(float duration, float angleX, float angleY)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_separate = true;
    m_angleX = angleX;
    m_angleY = angleY;
    return true;
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startX = target->getRotationX();
    m_startY = target->getRotationY();
}

void RotateBy::update(float t)
{
    if (!m_target)
        return;
    if (!m_separate) {
        // The sum isn't folded into one turn: from 350 by 20 it ends at 370, and an angle of 720
        // gives two full turns.
        m_target->setRotation(m_startX + m_angleX * t);
        return;
    }
    m_target->setRotationX(m_startX + m_angleX * t);
    m_target->setRotationY(m_startY + m_angleY * t);
}

RotateBy* RotateBy::copy() const
{
    auto* action = new RotateBy();
    // The overload matters even when both angles are equal, because it decides whether the copy
    // sets one rotation or two.
    bool initialised = m_separate ? action->initWithDuration(m_duration, m_angleX, m_angleY)
                                  : action->initWithDuration(m_duration, m_angleX);
    return copyIfInit(action, initialised);
}

ActionInterval* RotateBy::reverse() const
{
    if (m_separate)
        return create(m_duration, -m_angleX, -m_angleY);
    return create(m_duration, -m_angleX);
}

} // namespace engine
