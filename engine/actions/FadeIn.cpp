/*
 * Drives the target's opacity straight from the action's time, whatever the opacity was before.
 */
#include "engine/actions/FadeIn.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/ActionMath.h"
#include "engine/actions/FadeOut.h"
#include "engine/scene/Node.h"

namespace engine {

FadeIn* FadeIn::create(float duration)
{
    auto* action = new FadeIn();
    return autoreleaseIfInit(action, action->initWithDuration(duration));
}

// At t = 0.2 the value is 51. Nothing happens without a target.
void FadeIn::update(float t)
{
    if (m_target)
        m_target->setOpacity(toByte(255 * t));
}

FadeIn* FadeIn::copy() const
{
    auto* action = new FadeIn();
    return copyIfInit(action, action->initWithDuration(m_duration));
}

// The FadeOut starts from full opacity, even if this fade stopped early.
ActionInterval* FadeIn::reverse() const { return FadeOut::create(m_duration); }

} // namespace engine
