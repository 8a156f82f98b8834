/*
 * Blends the target's opacity from the value found at start to a fixed goal.
 */
#include "engine/actions/FadeTo.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/ActionMath.h"
#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity)
{
    auto* action = new FadeTo();
    return autoreleaseIfInit(action, action->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, std::uint8_t opacity)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_to = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Read at start, not at creation, so changes made in between count. The target must not be
    // null.
    m_from = target->getOpacity();
}

// From 200 to 100, t = 0.25 gives 175.
void FadeTo::update(float t)
{
    if (m_target)
        m_target->setOpacity(toByte(m_from + (float(m_to) - float(m_from)) * t));
}

// The start value is left out, as startWithTarget reads it afresh.
FadeTo* FadeTo::copy() const
{
    auto* action = new FadeTo();
    return copyIfInit(action, action->initWithDuration(m_duration, m_to));
}

} // namespace engine
