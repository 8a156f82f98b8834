/*
 * Subtracts a decaying power of 2 from 1, so the remaining distance halves with each tenth of the
 * duration.
 */
#include "engine/actions/EaseExponentialOut.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/EaseExponentialIn.h"

#include <cmath>

namespace engine {

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* inner)
{
    auto* action = new EaseExponentialOut();
    return autoreleaseIfInit(action, action->initWithAction(inner));
}

float EaseExponentialOut::easeTime(float t) const
{
    // t = 0 gives 1 - 1 = 0, and t = 0.5 already gives 0.96875.
    return 1 - std::pow(2.0f, -10 * t);
}

EaseExponentialOut* EaseExponentialOut::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* action = new EaseExponentialOut();
    action->initWithAction(inner);
    inner->release();
    return action;
}

ActionInterval* EaseExponentialOut::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    // EaseExponentialIn equals 1 - easeTime(1 - t), so the reversed motion retraces this one.
    return inner ? EaseExponentialIn::create(inner) : nullptr;
}

} // namespace engine
