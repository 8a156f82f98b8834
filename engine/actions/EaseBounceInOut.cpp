/*
 * Runs bounceTime mirrored in the first half and directly in the second, scaling each to half the
 * range.
 */
#include "engine/actions/EaseBounceInOut.h"

#include "engine/actions/ActionCreate.h"

#include <cmath>

namespace engine {

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* inner)
{
    auto* action = new EaseBounceInOut();
    return autoreleaseIfInit(action, action->initWithAction(inner));
}

float EaseBounceInOut::easeTime(float t) const
{
    // Both branches meet at 0.5; t = 0.25 gives 0.1171875 and t = 0.75 gives 0.8828125.
    if (t < 0.5f)
        return (1 - bounceTime(1 - t * 2)) * 0.5f;
    return bounceTime(t * 2 - 1) * 0.5f + 0.5f;
}

EaseBounceInOut* EaseBounceInOut::copy() const
{
    ActionInterval* inner = m_inner->copy();
    auto* action = new EaseBounceInOut();
    action->initWithAction(inner);
    inner->release();
    return action;
}

ActionInterval* EaseBounceInOut::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    return inner ? EaseBounceInOut::create(inner) : nullptr;
}

} // namespace engine
