/*
 * Turns the target to an absolute angle by the shorter way round. Each start folds the current
 * rotation and works out the signed turn, which update then interpolates. As in the init
 * overloads, one angle sets the whole rotation and two set X and Y separately.
 */
#include "engine/actions/RotateTo.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

namespace {
// Start folded into one turn, and the signed turn of at most half a circle.
void shortestTurn(float from, float to, float* start, float* diff)
{
    *start = std::fmod(from, 360.0f);
    *diff = std::remainder(to - *start, 360.0f);
}
} // namespace

RotateTo* RotateTo::create(float duration, float angle)
{
    auto* action = new RotateTo();
    return autoreleaseIfInit(action, action->initWithDuration(duration, angle));
}

RotateTo* RotateTo::create(float duration, float angleX, float angleY)
{
    auto* action = new RotateTo();
    return autoreleaseIfInit(action, action->initWithDuration(duration, angleX, angleY));
}

bool RotateTo::initWithDuration(float duration, float angle)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_separate = false;
    m_endX = m_endY = angle;
    return true;
}

bool RotateTo::initWithDuration(float duration, float angleX, float angleY)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_separate = true;
    m_endX = angleX;
    m_endY = angleY;
    return true;
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // From 350 to 10 the start stays 350 and the difference is 20, not -340, so the target passes
    // through 360. From 730 to 0 the start folds to 10 and the difference is -10.
    shortestTurn(target->getRotationX(), m_endX, &m_startX, &m_diffX);
    shortestTurn(target->getRotationY(), m_endY, &m_startY, &m_diffY);
}

void RotateTo::update(float t)
{
    if (!m_target)
        return;
    // The interpolated end may be whole turns away from the angle asked for, such as 370 for 10,
    // so the last step sets the stored value itself.
    float x = t == 1 ? m_endX : m_startX + m_diffX * t;
    if (!m_separate) {
        m_target->setRotation(x);
        return;
    }
    m_target->setRotationX(x);
    m_target->setRotationY(t == 1 ? m_endY : m_startY + m_diffY * t);
}

RotateTo* RotateTo::copy() const
{
    auto* action = new RotateTo();
    bool initialised = m_separate ? action->initWithDuration(m_duration, m_endX, m_endY)
                                  : action->initWithDuration(m_duration, m_endX);
    return copyIfInit(action, initialised);
}

} // namespace engine
