/*
 * Puts growing swings before the midpoint and fading swings after it, each at half size.
 */
#include "engine/actions/EaseElasticInOut.h"

#include "engine/actions/ActionCreate.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530718f;
}

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* inner, float period)
{
    auto* action = new EaseElasticInOut();
    return autoreleaseIfInit(action, action->initWithAction(inner, period));
}

float EaseElasticInOut::easeTime(float t) const
{
    // The 0.45 fallback applies only to non-positive periods; the default argument gives 0.3.
    float period = m_period > 0 ? m_period : kDefaultPeriod * 1.5f;
    float s = period / 4;
    // Maps t to [-1, 1]; both formulas give 0.5 at the midpoint, since the quarter-period shift
    // makes the sine -1 there.
    t = t * 2 - 1;
    if (t < 0)
        return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / period);
    // With period 0.3, t = 0.575 gives about 1.177.
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / period) * 0.5f + 1;
}

EaseElasticInOut* EaseElasticInOut::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* action = new EaseElasticInOut();
    action->initWithAction(inner, m_period);
    inner->release();
    return action;
}

ActionInterval* EaseElasticInOut::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    return inner ? EaseElasticInOut::create(inner, m_period) : nullptr;
}

} // namespace engine
