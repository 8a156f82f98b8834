/*
 * Does all of an instant's work with one update(1) per step.
 */
#include "engine/actions/ActionInstant.h"

namespace engine {

void ActionInstant::step(float) { update(1); }

ActionInstant* ActionInstant::reverse() const
{
    ActionInstant* same = copy();
    same->autorelease();
    return same;
}

} // namespace engine
