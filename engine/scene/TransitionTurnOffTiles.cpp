/*
 * Hides the outgoing tiles in a shuffled order while the incoming tiles stay at rest beneath.
 * onEnter draws a new order for each run, and updateTiles hides a prefix of it that grows with t.
 */
#include "engine/scene/TransitionTurnOffTiles.h"

#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>

namespace engine {

TransitionTurnOffTiles* TransitionTurnOffTiles::create(float duration, Scene* scene)
{
    auto* transition = new TransitionTurnOffTiles();
    if (transition->initTiles(duration, scene, columnsForTwelveRows(), 12)) {
        // The outgoing scene's tiles cover the incoming scene.
        transition->m_isInSceneOnTop = false;
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

void TransitionTurnOffTiles::onEnter()
{
    // Filled before the base onEnter, which already calls updateTiles(0) and so reads the order.
    m_order.resize(static_cast<std::size_t>(getColumns() * getRows()));
    std::iota(m_order.begin(), m_order.end(), 0);
    // From the C library's generator, so a seeded run repeats.
    std::minstd_rand engine(static_cast<std::minstd_rand::result_type>(random()) | 1u);
    std::shuffle(m_order.begin(), m_order.end(), engine);
    TransitionTiles::onEnter();
}

void TransitionTurnOffTiles::updateTiles(float t)
{
    // With 216 tiles, t = 0.5 hides the first 108 in the order; t = 1 hides them all.
    std::size_t off = static_cast<std::size_t>(t * static_cast<float>(m_order.size()));
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        int index = m_order[i];
        if (Sprite* tile = getTile(false, index / getRows(), index % getRows()))
            tile->setVisible(i >= off);
    }
}

} // namespace engine
