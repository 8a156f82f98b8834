/*
 * Switches a node between shown and hidden in one step, ignoring the time.
 */
#include "engine/actions/ToggleVisibility.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

namespace engine {

ToggleVisibility* ToggleVisibility::create()
{
    auto* action = new ToggleVisibility();
    return autoreleaseIfInit(action, action->init());
}

void ToggleVisibility::update(float)
{
    // The result depends on the present state, so a second call undoes the first.
    if (m_target)
        m_target->setVisible(!m_target->isVisible());
}

ToggleVisibility* ToggleVisibility::copy() const { return new ToggleVisibility(); }

} // namespace engine
