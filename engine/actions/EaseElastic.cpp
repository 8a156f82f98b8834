/*
 * Keeps the period as given; subclasses replace zero or negative values when easing.
 */
#include "engine/actions/EaseElastic.h"

namespace engine {

bool EaseElastic::initWithAction(ActionInterval* action, float period)
{
    if (!ActionEase::initWithAction(action))
        return false;
    m_period = period;
    return true;
}

} // namespace engine
