/*
 * Interpolates between two stored percentages and hands the result to the target through the
 * PercentageTarget interface.
 */
#include "engine/actions/ProgressFromTo.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/PercentageTarget.h"
#include "engine/scene/Node.h"

namespace engine {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage)
{
    auto* action = new ProgressFromTo();
    return autoreleaseIfInit(action, action->initWithDuration(duration, fromPercentage, toPercentage));
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_from = fromPercentage;
    m_to = toPercentage;
    return true;
}

void ProgressFromTo::update(float t)
{
    // The cast gives null both for a missing target and for a node without a percentage, so one
    // test covers both. From 20 to 80, t = 0.5 gives 50; t == 1 passes m_to unrounded.
    if (auto* progress = dynamic_cast<PercentageTarget*>(m_target))
        progress->setPercentage(t == 1 ? m_to : m_from + (m_to - m_from) * t);
}

ProgressFromTo* ProgressFromTo::copy() const
{
    auto* action = new ProgressFromTo();
    return copyIfInit(action, action->initWithDuration(m_duration, m_from, m_to));
}

ActionInterval* ProgressFromTo::reverse() const { return create(m_duration, m_to, m_from); }

} // namespace engine
