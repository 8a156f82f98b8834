/*
 * Each frame's position is worked out afresh from the start recorded by startWithTarget, so update
 * may be called with any t and no error builds up. Starting again takes the target's new position
 * as the base.
 */
#include "engine/actions/JumpBy.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

JumpBy* JumpBy::create(float duration, const Point& delta, float height, unsigned jumps)
{
    auto* action = new JumpBy();
    return autoreleaseIfInit(action, action->initWithDuration(duration, delta, height, jumps));
}

bool JumpBy::initWithDuration(float duration, const Point& delta, float height, unsigned jumps)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_delta = delta;
    m_height = height;
    m_jumps = jumps;
    return true;
}

void JumpBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void JumpBy::update(float t)
{
    if (!m_target)
        return;
    float hop = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
    // The factor 4 * hop * (1 - hop) is 0 at both ends of a hop and 1 in its middle. With 2 jumps
    // and t = 0.25, hop is 0.5, so y is the full height plus a quarter of m_delta.y.
    float y = m_height * 4 * hop * (1 - hop) + m_delta.y * t;
    m_target->setPosition(m_start + Point(m_delta.x * t, y));
}

JumpBy* JumpBy::copy() const
{
    auto* action = new JumpBy();
    return copyIfInit(action, action->initWithDuration(m_duration, m_delta, m_height, m_jumps));
}

ActionInterval* JumpBy::reverse() const { return create(m_duration, -m_delta, m_height, m_jumps); }

} // namespace engine
