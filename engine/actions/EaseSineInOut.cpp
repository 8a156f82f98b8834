/*
 * Runs an inner action along half a cosine, flipped and scaled to rise from 0 to 1.
 */
#include "engine/actions/EaseSineInOut.h"

#include "engine/actions/ActionCreate.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265359f;
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* inner)
{
    auto* action = new EaseSineInOut();
    return autoreleaseIfInit(action, action->initWithAction(inner));
}

float EaseSineInOut::easeTime(float t) const
{
    return -0.5f * (std::cos(t * kPi) - 1);
}

EaseSineInOut* EaseSineInOut::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* action = new EaseSineInOut();
    action->initWithAction(inner);
    inner->release();
    return action;
}

// The curve is symmetric about the middle, so the reverse needs no partner ease: t = 0.25 gives
// 0.146 and t = 0.75 gives 0.854.
ActionInterval* EaseSineInOut::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    return inner ? EaseSineInOut::create(inner) : nullptr;
}

} // namespace engine
