/*
 * Multiplies a fading exponential by a sine and adds 1, so the value swings around the end point.
 */
#include "engine/actions/EaseElasticOut.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/EaseElasticIn.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530718f;
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* inner, float period)
{
    auto* action = new EaseElasticOut();
    return autoreleaseIfInit(action, action->initWithAction(inner, period));
}

float EaseElasticOut::easeTime(float t) const
{
    float period = m_period > 0 ? m_period : kDefaultPeriod;
    // A quarter-period shift starts the sine at -1, so t = 0 gives -1 + 1 = 0.
    float s = period / 4;
    // With period 0.3, t = 0.15 gives about 1.354.
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / period) + 1;
}

EaseElasticOut* EaseElasticOut::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* action = new EaseElasticOut();
    action->initWithAction(inner, m_period);
    inner->release();
    return action;
}

ActionInterval* EaseElasticOut::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    // Passing m_period on keeps the reversed swings the same length.
    return inner ? EaseElasticIn::create(inner, m_period) : nullptr;
}

} // namespace engine
