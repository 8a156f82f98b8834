/*
 * Multiplies a growing exponential by a sine, so the swings widen until the curve lands on 1.
 */
#include "engine/actions/EaseElasticIn.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/EaseElasticOut.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530718f;
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* inner, float period)
{
    auto* action = new EaseElasticIn();
    return autoreleaseIfInit(action, action->initWithAction(inner, period));
}

float EaseElasticIn::easeTime(float t) const
{
    // A zero period would otherwise reach the division below.
    float period = m_period > 0 ? m_period : kDefaultPeriod;
    // The quarter-period shift makes the sine -1 at t = 1, so the result there is 1.
    float s = period / 4;
    t -= 1;
    // With period 0.3, t = 0.85 gives about -0.354.
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / period);
}

EaseElasticIn* EaseElasticIn::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* action = new EaseElasticIn();
    action->initWithAction(inner, m_period);
    inner->release();
    return action;
}

ActionInterval* EaseElasticIn::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    return inner ? EaseElasticOut::create(inner, m_period) : nullptr;
}

} // namespace engine
