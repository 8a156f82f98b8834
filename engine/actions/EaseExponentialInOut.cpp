/*
 * Joins an exponential rise and its mirror image at the midpoint, where both halves give 0.5.
 */
#include "engine/actions/EaseExponentialInOut.h"

#include "engine/actions/ActionCreate.h"

#include <cmath>

namespace engine {

EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* inner)
{
    auto* action = new EaseExponentialInOut();
    return autoreleaseIfInit(action, action->initWithAction(inner));
}

float EaseExponentialInOut::easeTime(float t) const
{
    // Doubling t gives each half a unit range: t = 0.25 becomes 0.5 and yields 0.5 * 2^-5 =
    // 0.015625.
    t *= 2;
    if (t < 1)
        return 0.5f * std::pow(2.0f, 10 * (t - 1));
    return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
}

EaseExponentialInOut* EaseExponentialInOut::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* action = new EaseExponentialInOut();
    action->initWithAction(inner);
    inner->release();
    return action;
}

ActionInterval* EaseExponentialInOut::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    return inner ? EaseExponentialInOut::create(inner) : nullptr;
}

} // namespace engine
