/*
 * Raises 2 to a shifted power of time, so progress doubles with each tenth of the duration.
 */
#include "engine/actions/EaseExponentialIn.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/EaseExponentialOut.h"

#include <cmath>

namespace engine {

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* inner)
{
    auto* action = new EaseExponentialIn();
    return autoreleaseIfInit(action, action->initWithAction(inner));
}

float EaseExponentialIn::easeTime(float t) const
{
    // t = 0.5 gives 2^-5 = 0.03125, and t = 1 gives 2^0 = 1.
    return std::pow(2.0f, 10 * (t - 1));
}

EaseExponentialIn* EaseExponentialIn::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* action = new EaseExponentialIn();
    action->initWithAction(inner);
    inner->release();
    return action;
}

ActionInterval* EaseExponentialIn::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    // The reverse swaps in the mirrored curve; if the inner action has no reverse, neither has
    // this.
    return inner ? EaseExponentialOut::create(inner) : nullptr;
}

} // namespace engine
