/*
 * Runs an inner action along two mirrored power curves; the shape is symmetric about the middle,
 * so the reverse keeps this same ease.
 */
#include "engine/actions/EaseInOut.h"

#include "engine/actions/ActionCreate.h"

#include <cmath>

namespace engine {

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate)
{
    auto* action = new EaseInOut();
    return autoreleaseIfInit(action, action->initWithAction(inner, rate));
}

// With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
float EaseInOut::easeTime(float t) const
{
    t *= 2;
    if (t < 1)
        return 0.5f * std::pow(t, m_rate);
    return 1 - 0.5f * std::pow(2 - t, m_rate);
}

EaseInOut* EaseInOut::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* action = new EaseInOut();
    action->initWithAction(inner, m_rate);
    inner->release();
    return action;
}

ActionInterval* EaseInOut::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    return inner ? EaseInOut::create(inner, m_rate) : nullptr;
}

} // namespace engine
