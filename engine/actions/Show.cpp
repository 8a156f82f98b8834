/*
 * Sets the target visible in a single step, whatever the time passed in, and does nothing without
 * a target; its reverse is a Hide action.
 */
#include "engine/actions/Show.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/Hide.h"
#include "engine/scene/Node.h"

namespace engine {

Show* Show::create()
{
    auto* action = new Show();
    return autoreleaseIfInit(action, action->init());
}

void Show::update(float)
{
    if (m_target)
        m_target->setVisible(true);
}

Show* Show::copy() const { return new Show(); }

ActionInstant* Show::reverse() const { return Hide::create(); }

} // namespace engine
