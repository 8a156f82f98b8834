/*
 * Plays the falling-ball curve backwards in time and upside down, so the bounces come first.
 */
#include "engine/actions/EaseBounceIn.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/EaseBounceOut.h"

#include <cmath>

namespace engine {

EaseBounceIn* EaseBounceIn::create(ActionInterval* inner)
{
    auto* action = new EaseBounceIn();
    return autoreleaseIfInit(action, action->initWithAction(inner));
}

float EaseBounceIn::easeTime(float t) const
{
    // For t = 0.5, 1 - 0.765625 gives 0.234375.
    return 1 - bounceTime(1 - t);
}

EaseBounceIn* EaseBounceIn::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* action = new EaseBounceIn();
    action->initWithAction(inner);
    inner->release();
    return action;
}

ActionInterval* EaseBounceIn::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    // Null when the inner action cannot be reversed, as with BezierTo; otherwise the mirrored
    // bounce undoes this one.
    return inner ? EaseBounceOut::create(inner) : nullptr;
}

} // namespace engine
