/*
 * Runs an inner action along the first quarter of a sine, which is steepest at the start and flat
 * at t = 1.
 */
#include "engine/actions/EaseSineOut.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/EaseSineIn.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kHalfPi = 1.57079632679f;
}

EaseSineOut* EaseSineOut::create(ActionInterval* inner)
{
    auto* action = new EaseSineOut();
    return autoreleaseIfInit(action, action->initWithAction(inner));
}

float EaseSineOut::easeTime(float t) const
{
    return std::sin(t * kHalfPi);
}

EaseSineOut* EaseSineOut::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* action = new EaseSineOut();
    action->initWithAction(inner);
    inner->release();
    return action;
}

// Because sin(t * pi/2) equals 1 - easeIn(1 - t), EaseSineIn around the reversed inner action
// plays the same motion backwards.
ActionInterval* EaseSineOut::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    return inner ? EaseSineIn::create(inner) : nullptr;
}

} // namespace engine
