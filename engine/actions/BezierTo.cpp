/*
 * Turns a curve given in parent space into the start-relative offsets that BezierBy plays,
 * recomputing them at each start.
 */
#include "engine/actions/BezierTo.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

namespace engine {

BezierTo* BezierTo::create(float duration, const BezierConfig& config)
{
    auto* action = new BezierTo();
    return autoreleaseIfInit(action, action->initWithDuration(duration, config));
}

bool BezierTo::initWithDuration(float duration, const BezierConfig& config)
{
    if (!BezierBy::initWithDuration(duration, config))
        return false;
    m_toConfig = config;
    return true;
}

void BezierTo::startWithTarget(Node* target)
{
    // Runs first because the subtractions below need the new m_start.
    BezierBy::startWithTarget(target);
    // From a start of (100, 50), an end of (300, 50) becomes the offset (200, 0).
    m_config.endPosition = m_toConfig.endPosition - m_start;
    m_config.controlPoint1 = m_toConfig.controlPoint1 - m_start;
    m_config.controlPoint2 = m_toConfig.controlPoint2 - m_start;
}

BezierTo* BezierTo::copy() const
{
    auto* action = new BezierTo();
    // Copies m_toConfig, because m_config may already hold offsets from an earlier start.
    return copyIfInit(action, action->initWithDuration(m_duration, m_toConfig));
}

} // namespace engine
