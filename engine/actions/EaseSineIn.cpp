/*
 * Runs an inner action along the first quarter of a cosine, turned over to rise from 0 to 1.
 */
#include "engine/actions/EaseSineIn.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/EaseSineOut.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kHalfPi = 1.57079632679f;
}

EaseSineIn* EaseSineIn::create(ActionInterval* inner)
{
    auto* action = new EaseSineIn();
    return autoreleaseIfInit(action, action->initWithAction(inner));
}

float EaseSineIn::easeTime(float t) const
{
    return 1 - std::cos(t * kHalfPi);
}

EaseSineIn* EaseSineIn::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* action = new EaseSineIn();
    action->initWithAction(inner);
    inner->release();
    return action;
}

// EaseSineOut is this curve mirrored in time and value, so the reverse retraces the same path; at
// t = 0.5 they give 0.293 and 0.707.
ActionInterval* EaseSineIn::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    return inner ? EaseSineOut::create(inner) : nullptr;
}

} // namespace engine
