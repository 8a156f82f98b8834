/*
 * Feeds the inner action a cubic time curve that starts by going below zero.
 */
#include "engine/actions/EaseBackIn.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/EaseBackOut.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kBackOvershoot = 1.70158f;
}

EaseBackIn* EaseBackIn::create(ActionInterval* inner)
{
    auto* action = new EaseBackIn();
    return autoreleaseIfInit(action, action->initWithAction(inner));
}

float EaseBackIn::easeTime(float t) const
{
    const float s = kBackOvershoot;
    // At t = 0.5 this is 0.25 * (1.351 - 1.702), about -0.088; at t = 1 it is 1.
    return t * t * ((s + 1) * t - s);
}

EaseBackIn* EaseBackIn::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* action = new EaseBackIn();
    action->initWithAction(inner);
    inner->release();
    return action;
}

ActionInterval* EaseBackIn::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    // The mirrored curve, 1 - easeTime(1 - t), is EaseBackOut's, so the pair retraces the motion.
    return inner ? EaseBackOut::create(inner) : nullptr;
}

} // namespace engine
