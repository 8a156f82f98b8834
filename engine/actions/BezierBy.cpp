/*
 * Moves a node along a cubic Bezier curve whose points are offsets from where the node stands at
 * start. startWithTarget() records that position, and update() sets the position afresh from it
 * for each t.
 */
#include "engine/actions/BezierBy.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Cubic Bezier on one axis: 0, 0, 10, 10 at t = 0.5 gives 0.375 * 10 + 0.125 * 10 = 5.
float bezierAt(float a, float b, float c, float d, float t)
{
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
} // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config)
{
    auto* action = new BezierBy();
    return autoreleaseIfInit(action, action->initWithDuration(duration, config));
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_config = config;
    return true;
}

void BezierBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void BezierBy::update(float t)
{
    if (!m_target)
        return;
    const BezierConfig& c = m_config;
    float x = bezierAt(0, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t);
    float y = bezierAt(0, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t);
    m_target->setPosition(m_start + Point(x, y));
}

BezierBy* BezierBy::copy() const
{
    auto* action = new BezierBy();
    return copyIfInit(action, action->initWithDuration(m_duration, m_config));
}

ActionInterval* BezierBy::reverse() const
{
    // The same curve walked from its end, expressed relative to the end.
    BezierConfig back;
    // On one axis, control points 2 and 7 with end 10 become -3 and -8 with end -10.
    back.endPosition = -m_config.endPosition;
    back.controlPoint1 = m_config.controlPoint2 - m_config.endPosition;
    back.controlPoint2 = m_config.controlPoint1 - m_config.endPosition;
    return create(m_duration, back);
}

} // namespace engine
