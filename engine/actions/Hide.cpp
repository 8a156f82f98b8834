/*
 * Hides the target in a single step and reverses into Show, whether or not the target was visible
 * before.
 */
#include "engine/actions/Hide.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/Show.h"
#include "engine/scene/Node.h"

namespace engine {

Hide* Hide::create()
{
    auto* action = new Hide();
    return autoreleaseIfInit(action, action->init());
}

void Hide::update(float)
{
    if (m_target)
        m_target->setVisible(false);
}

// There are no fields to carry over.
Hide* Hide::copy() const { return new Hide(); }

ActionInstant* Hide::reverse() const { return Show::create(); }

} // namespace engine
