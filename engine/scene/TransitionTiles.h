#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/RenderTextureNode.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/TransitionScene.h"

#include <vector>

namespace engine {

class Sprite;

// Base of the tiled transitions: every frame each scene is drawn into a
// picture of the window, and the pictures are shown as a grid of tiles (one
// sprite per tile, batched per scene) that the subclass moves, shrinks or
// hides as the transition runs from 0 to 1. Tile (column, row) counts from
// the bottom-left; at rest a tile sits at its own place, scale 1, visible.
class TransitionTiles : public TransitionScene {
public:
    ~TransitionTiles() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw() override;

    int getColumns() const { return m_columns; }
    int getRows() const { return m_rows; }
    // Null outside the transition's run (no render texture).
    Sprite* getTile(bool incoming, int column, int row) const;

protected:
    // The grid most tiled transitions use: 12 rows, columns in the window's
    // aspect.
    static int columnsForTwelveRows();

    [[nodiscard]] bool initTiles(float duration, Scene* scene, int columns, int rows);
    // Places every tile for the time t in [0, 1].
    virtual void updateTiles(float t) = 0;
    void resetTile(Sprite* tile, int column, int row) const;
    const Size& getTileSize() const { return m_tileSize; }
    Point tileCentre(int column, int row) const;

private:
    bool buildTiles(RefPtr<RenderTextureNode>& picture, RefPtr<SpriteBatchNode>& batch, std::vector<Sprite*>& tiles);
    void releaseTiles();

    int m_columns = 1;
    int m_rows = 1;
    Size m_tileSize;
    float m_elapsed = 0;
    RefPtr<RenderTextureNode> m_outPicture;
    RefPtr<RenderTextureNode> m_inPicture;
    RefPtr<SpriteBatchNode> m_outBatch;
    RefPtr<SpriteBatchNode> m_inBatch;
    // Children of the batches, column-major by row.
    std::vector<Sprite*> m_outTiles;
    std::vector<Sprite*> m_inTiles;
};

} // namespace engine
