/*
 * Turns an absolute end point into a delta once the target is known, then moves along it in
 * parabolic hops. startWithTarget must run before update, which reads the start and delta set
 * there.
 */
#include "engine/actions/JumpTo.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

JumpTo* JumpTo::create(float duration, const Point& position, float height, unsigned jumps)
{
    auto* action = new JumpTo();
    return autoreleaseIfInit(action, action->initWithDuration(duration, position, height, jumps));
}

bool JumpTo::initWithDuration(float duration, const Point& position, float height, unsigned jumps)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_end = position;
    m_height = height;
    m_jumps = jumps;
    return true;
}

void JumpTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    // Worked out at each start, not at init, because the way to m_end depends on where the target
    // stands then.
    m_delta = m_end - m_start;
}

void JumpTo::update(float t)
{
    if (!m_target)
        return;
    // Skips the arithmetic at the end: in floats, start plus delta can miss m_end slightly, and
    // the hop term need not come out as 0.
    if (t == 1) {
        m_target->setPosition(m_end);
        return;
    }
    float hop = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
    float y = m_height * 4 * hop * (1 - hop) + m_delta.y * t;
    m_target->setPosition(m_start + Point(m_delta.x * t, y));
}

JumpTo* JumpTo::copy() const
{
    auto* action = new JumpTo();
    return copyIfInit(action, action->initWithDuration(m_duration, m_end, m_height, m_jumps));
}

} // namespace engine
