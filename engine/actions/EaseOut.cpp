/*
 * Runs an inner action on time raised to 1 / rate, the inverse function of EaseIn, which it also
 * reverses into.
 */
#include "engine/actions/EaseOut.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/EaseIn.h"

#include <cmath>

namespace engine {

EaseOut* EaseOut::create(ActionInterval* inner, float rate)
{
    auto* action = new EaseOut();
    return autoreleaseIfInit(action, action->initWithAction(inner, rate));
}

// With rate 2, t = 0.25 already gives 0.5, so the inner action runs ahead.
float EaseOut::easeTime(float t) const
{
    return std::pow(t, 1 / m_rate);
}

EaseOut* EaseOut::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* action = new EaseOut();
    action->initWithAction(inner, m_rate);
    inner->release();
    return action;
}

ActionInterval* EaseOut::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    return inner ? EaseIn::create(inner, m_rate) : nullptr;
}

} // namespace engine
