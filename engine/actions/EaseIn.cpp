/*
 * Wraps an inner action and raises its time to the power of the rate, then reverses into an
 * EaseOut of the same rate.
 */
#include "engine/actions/EaseIn.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/EaseOut.h"

#include <cmath>

namespace engine {

EaseIn* EaseIn::create(ActionInterval* inner, float rate)
{
    auto* action = new EaseIn();
    return autoreleaseIfInit(action, action->initWithAction(inner, rate));
}

// With rate 2, t = 0.5 gives 0.25, so the inner action lags at first.
float EaseIn::easeTime(float t) const
{
    return std::pow(t, m_rate);
}

EaseIn* EaseIn::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* action = new EaseIn();
    action->initWithAction(inner, m_rate);
    inner->release();
    return action;
}

ActionInterval* EaseIn::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    return inner ? EaseOut::create(inner, m_rate) : nullptr;
}

} // namespace engine
