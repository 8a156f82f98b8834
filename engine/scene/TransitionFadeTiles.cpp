/*
 * Shrinks a grid of tiles in a moving wave. create() fixes the grid at twelve rows and puts the
 * outgoing side on top; updateTiles() then compares a wave front with each tile's sweepPosition()
 * to get its scale. The scales depend on t alone, not on earlier calls.
 */
#include "engine/scene/TransitionFadeTiles.h"

#include "engine/scene/Sprite.h"

#include <algorithm>

namespace engine {

TransitionFadeTiles* TransitionFadeTiles::create(float duration, Scene* scene, Direction direction)
{
    auto* transition = new TransitionFadeTiles();
    if (transition->initTiles(duration, scene, columnsForTwelveRows(), 12)) {
        transition->m_direction = direction;
        // The outgoing scene's tiles cover the incoming scene.
        transition->m_isInSceneOnTop = false;
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

float TransitionFadeTiles::sweepPosition(int column, int row) const
{
    int lastColumn = getColumns() - 1, lastRow = getRows() - 1;
    // At least 1, so a grid of one tile, or of one row below, does not divide by zero.
    float diagonal = static_cast<float>(std::max(1, lastColumn + lastRow));
    float rows = static_cast<float>(std::max(1, lastRow));
    switch (m_direction) {
    case Direction::TopRight: return static_cast<float>(column + row) / diagonal;
    case Direction::BottomLeft: return static_cast<float>(lastColumn - column + lastRow - row) / diagonal;
    case Direction::Up: return static_cast<float>(row) / rows;
    case Direction::Down: return static_cast<float>(lastRow - row) / rows;
    }
    return 0;
}

void TransitionFadeTiles::updateTiles(float t)
{
    // Runs to 1.3 rather than 1, so that tiles at position 1 also finish: (1 + 0.3 - 1.3) / 0.3 =
    // 0.
    float front = t * (1 + kBand);
    bool flatten = m_direction == Direction::Up || m_direction == Direction::Down;
    for (int column = 0; column < getColumns(); ++column) {
        for (int row = 0; row < getRows(); ++row) {
            Sprite* tile = getTile(false, column, row);
            if (!tile)
                continue;
            // At t = 0.5 the front is 0.65: a tile at position 0.5 has scale (0.5 + 0.3 - 0.65) /
            // 0.3 = 0.5, one at 0 is already gone and one at 1 is still whole.
            float scale = std::clamp((sweepPosition(column, row) + kBand - front) / kBand, 0.0f, 1.0f);
            tile->setVisible(scale > 0);
            tile->setScaleX(flatten ? 1 : scale);
            tile->setScaleY(scale);
        }
    }
}

} // namespace engine
