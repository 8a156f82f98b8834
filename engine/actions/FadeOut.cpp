/*
 * Lowers the target's opacity from 255 to 0 over time, reversing into a FadeIn of the same
 * duration.
 */
#include "engine/actions/FadeOut.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/ActionMath.h"
#include "engine/actions/FadeIn.h"
#include "engine/scene/Node.h"

namespace engine {

FadeOut* FadeOut::create(float duration)
{
    auto* action = new FadeOut();
    return autoreleaseIfInit(action, action->initWithDuration(duration));
}

// Starts at 255 even if the target was already dimmer; t = 0.2 gives 204. Without a target it does
// nothing.
void FadeOut::update(float t)
{
    if (m_target)
        m_target->setOpacity(toByte(255 * (1 - t)));
}

FadeOut* FadeOut::copy() const
{
    auto* action = new FadeOut();
    return copyIfInit(action, action->initWithDuration(m_duration));
}

ActionInterval* FadeOut::reverse() const { return FadeIn::create(m_duration); }

} // namespace engine
