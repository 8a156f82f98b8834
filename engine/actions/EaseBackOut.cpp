/*
 * Feeds the inner action a cubic that passes 1 before settling there.
 */
#include "engine/actions/EaseBackOut.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/EaseBackIn.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kBackOvershoot = 1.70158f;
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner)
{
    auto* action = new EaseBackOut();
    return autoreleaseIfInit(action, action->initWithAction(inner));
}

float EaseBackOut::easeTime(float t) const
{
    const float s = kBackOvershoot;
    // Shifts t to [-1, 0], so t = 1 gives 1 and t = 0.5 about 1.088.
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

EaseBackOut* EaseBackOut::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* action = new EaseBackOut();
    action->initWithAction(inner);
    // Releases the reference from copy() only after the new ease has taken the inner action.
    inner->release();
    return action;
}

ActionInterval* EaseBackOut::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    return inner ? EaseBackIn::create(inner) : nullptr;
}

} // namespace engine
