/*
 * Joins a pull-back half and an overshoot half, each squeezed to half height, meeting at 0.5.
 */
#include "engine/actions/EaseBackInOut.h"

#include "engine/actions/ActionCreate.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kBackOvershoot = 1.70158f;
}

EaseBackInOut* EaseBackInOut::create(ActionInterval* inner)
{
    auto* action = new EaseBackInOut();
    return autoreleaseIfInit(action, action->initWithAction(inner));
}

float EaseBackInOut::easeTime(float t) const
{
    // Halving the curve would also halve the dip; the larger s keeps it at about 0.1.
    const float s = kBackOvershoot * 1.525f;
    t *= 2;
    if (t < 1)
        return t * t * ((s + 1) * t - s) / 2;
    // Moves the second half to [-1, 0]; t = 0.75 becomes -0.5 and yields about 1.1.
    t -= 2;
    return t * t * ((s + 1) * t + s) / 2 + 1;
}

EaseBackInOut* EaseBackInOut::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* action = new EaseBackInOut();
    action->initWithAction(inner);
    inner->release();
    return action;
}

ActionInterval* EaseBackInOut::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    // The curve mirrors itself, so the reverse is the same type.
    return inner ? EaseBackInOut::create(inner) : nullptr;
}

} // namespace engine
