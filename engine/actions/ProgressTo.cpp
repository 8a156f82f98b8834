/*
 * Reads the starting percentage from the target when the action starts and interpolates from there
 * to the stored goal.
 */
#include "engine/actions/ProgressTo.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/PercentageTarget.h"
#include "engine/scene/Node.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percentage)
{
    auto* action = new ProgressTo();
    return autoreleaseIfInit(action, action->initWithDuration(duration, percentage));
}

bool ProgressTo::initWithDuration(float duration, float percentage)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_to = percentage;
    return true;
}

void ProgressTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    auto* progress = dynamic_cast<PercentageTarget*>(target);
    // A target without a percentage gets 0 here, which is never shown, because the same cast fails
    // in update too.
    m_from = progress ? progress->getPercentage() : 0;
}

void ProgressTo::update(float t)
{
    // From 40 to 100, t = 0.5 sets 70. The end value is passed as stored, free of rounding.
    if (auto* progress = dynamic_cast<PercentageTarget*>(m_target))
        progress->setPercentage(t == 1 ? m_to : m_from + (m_to - m_from) * t);
}

ProgressTo* ProgressTo::copy() const
{
    auto* action = new ProgressTo();
    return copyIfInit(action, action->initWithDuration(m_duration, m_to));
}

} // namespace engine
