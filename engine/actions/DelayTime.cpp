/*
 * Occupies time without touching the target; only the duration is carried over.
 */
#include "engine/actions/DelayTime.h"

#include "engine/actions/ActionCreate.h"

namespace engine {

DelayTime* DelayTime::create(float duration)
{
    auto* action = new DelayTime();
    return autoreleaseIfInit(action, action->initWithDuration(duration));
}

DelayTime* DelayTime::copy() const
{
    auto* action = new DelayTime();
    return copyIfInit(action, action->initWithDuration(m_duration));
}

// A wait has no direction, so the reverse is a new delay of equal length.
ActionInterval* DelayTime::reverse() const { return create(m_duration); }

} // namespace engine
