/*
 * Sets a stored vertical flip flag on targets that support flipping.
 */
#include "engine/actions/FlipY.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/FlipTarget.h"
#include "engine/scene/Node.h"

namespace engine {

FlipY* FlipY::create(bool flip)
{
    auto* action = new FlipY();
    return autoreleaseIfInit(action, action->init(flip));
}

bool FlipY::init(bool flip)
{
    m_flip = flip;
    return true;
}

void FlipY::update(float)
{
    // FlipTarget is separate from Node, so support is found at run time; a null result covers a
    // missing target too.
    if (auto* flippable = dynamic_cast<FlipTarget*>(m_target))
        flippable->setFlipY(m_flip);
}

FlipY* FlipY::copy() const
{
    auto* action = new FlipY();
    return copyIfInit(action, action->init(m_flip));
}

// Negates the flag without looking at the target's earlier state.
ActionInstant* FlipY::reverse() const { return create(!m_flip); }

} // namespace engine
