/*
 * Applies the shared bounce curve unchanged, and pairs with EaseBounceIn for reversal.
 */
#include "engine/actions/EaseBounceOut.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/EaseBounceIn.h"

#include <cmath>

namespace engine {

EaseBounceOut* EaseBounceOut::create(ActionInterval* inner)
{
    auto* action = new EaseBounceOut();
    return autoreleaseIfInit(action, action->initWithAction(inner));
}

float EaseBounceOut::easeTime(float t) const
{
    // Reaches 1 first at t = 1 / 2.75, about 0.364, then bounces three times.
    return bounceTime(t);
}

EaseBounceOut* EaseBounceOut::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* action = new EaseBounceOut();
    action->initWithAction(inner);
    inner->release();
    // The caller owns the returned copy, unlike the autoreleased result of create().
    return action;
}

ActionInterval* EaseBounceOut::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    return inner ? EaseBounceIn::create(inner) : nullptr;
}

} // namespace engine
