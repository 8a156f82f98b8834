/*
 * Stores the rate only once the base class has accepted the inner action.
 */
#include "engine/actions/EaseRateAction.h"

namespace engine {

bool EaseRateAction::initWithAction(ActionInterval* action, float rate)
{
    if (!ActionEase::initWithAction(action))
        return false;
    m_rate = rate;
    return true;
}

} // namespace engine
