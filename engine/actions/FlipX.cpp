/*
 * Sets a stored horizontal flip flag on targets that support flipping.
 */
#include "engine/actions/FlipX.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/FlipTarget.h"
#include "engine/scene/Node.h"

namespace engine {

FlipX* FlipX::create(bool flip)
{
    auto* action = new FlipX();
    return autoreleaseIfInit(action, action->init(flip));
}

bool FlipX::init(bool flip)
{
    m_flip = flip;
    return true;
}

void FlipX::update(float)
{
    // The cast yields null for a null target as well as for a node that is no FlipTarget.
    if (auto* flippable = dynamic_cast<FlipTarget*>(m_target))
        flippable->setFlipX(m_flip);
}

FlipX* FlipX::copy() const
{
    auto* action = new FlipX();
    return copyIfInit(action, action->init(m_flip));
}

// Gives the opposite flag, not the state the target had before.
ActionInstant* FlipX::reverse() const { return create(!m_flip); }

} // namespace engine
