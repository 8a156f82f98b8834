/*
 * Runs the life of a tiled transition: onEnter builds a picture, a batch and a grid of sprites for
 * each scene, update turns elapsed time into t for the subclass's updateTiles, and draw refreshes
 * both pictures before showing the batches. The sprite lists hold plain pointers into the batches,
 * so lists and batches are filled and released together. If the pictures cannot be made, the clock
 * still runs and the incoming scene is drawn directly.
 */
#include "engine/scene/TransitionTiles.h"

#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Seconds added to the clock so that rounding in the summed frame times cannot leave t just under
// 1 and cost an extra frame.
constexpr float kTimeSlack = 1e-4f;
} // namespace

TransitionTiles::~TransitionTiles() { releaseTiles(); }

int TransitionTiles::columnsForTwelveRows()
{
    Size win = Director::getInstance()->getWinSize();
    if (win.height <= 0)
        return 12;
    // The cast rounds down: 960x640 gives 18 columns, 1136x640 gives 21 (from 21.3). A very narrow
    // window still gets one column.
    return std::max(1, static_cast<int>(12 * win.width / win.height));
}

bool TransitionTiles::initTiles(float duration, Scene* scene, int columns, int rows)
{
    if (!TransitionScene::initWithDuration(duration, scene))
        return false;
    // At least one each way, since onEnter divides by both.
    m_columns = std::max(1, columns);
    m_rows = std::max(1, rows);
    return true;
}

void TransitionTiles::onEnter()
{
    TransitionScene::onEnter();
    Size win = Director::getInstance()->getWinSize();
    // Must be set before buildTiles, which cuts the texture and places the sprites by it.
    m_tileSize = Size(win.width / static_cast<float>(m_columns), win.height / static_cast<float>(m_rows));
    // One failed grid drops both, so getTile finds a list either full or empty and draw falls back
    // to the cut.
    if (!buildTiles(m_outPicture, m_outBatch, m_outTiles) || !buildTiles(m_inPicture, m_inBatch, m_inTiles))
        releaseTiles();
    m_elapsed = 0;
    if (m_inPicture)
        updateTiles(0);
    scheduleUpdate();
}

void TransitionTiles::onExit()
{
    TransitionScene::onExit();
    // The pictures hold a window's worth of memory each.
    releaseTiles();
}

bool TransitionTiles::buildTiles(RefPtr<RenderTextureNode>& picture, RefPtr<SpriteBatchNode>& batch,
                                 std::vector<Sprite*>& tiles)
{
    Size win = Director::getInstance()->getWinSize();
    RenderTextureNode* made = RenderTextureNode::create(static_cast<int>(std::lround(win.width)),
                                                        static_cast<int>(std::lround(win.height)));
    if (!made)
        return false;
    picture = made;
    Texture2D* texture = picture->getTexture();
    SpriteBatchNode* tileBatch = SpriteBatchNode::createWithTexture(texture, static_cast<unsigned>(m_columns * m_rows));
    if (!tileBatch)
        return false;
    tileBatch->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    batch = tileBatch;
    tiles.clear();
    for (int column = 0; column < m_columns; ++column) {
        for (int row = 0; row < m_rows; ++row) {
            // The texture holds the scene bottom row first, so a tile's rows
            // are taken from the bottom and shown flipped.
            Rect rect(static_cast<float>(column) * m_tileSize.width, static_cast<float>(row) * m_tileSize.height,
                      m_tileSize.width, m_tileSize.height);
            Sprite* tile = Sprite::createWithTexture(texture, rect);
            if (!tile)
                return false;
            tile->setFlipY(true);
            // The batch's child list keeps the sprite alive; tiles only points to it.
            batch->addChild(tile);
            resetTile(tile, column, row);
            tiles.push_back(tile);
        }
    }
    return true;
}

void TransitionTiles::releaseTiles()
{
    m_outTiles.clear();
    m_inTiles.clear();
    m_outBatch = nullptr;
    m_inBatch = nullptr;
    m_outPicture = nullptr;
    m_inPicture = nullptr;
}

Sprite* TransitionTiles::getTile(bool incoming, int column, int row) const
{
    const std::vector<Sprite*>& tiles = incoming ? m_inTiles : m_outTiles;
    if (column < 0 || column >= m_columns || row < 0 || row >= m_rows || tiles.empty())
        return nullptr;
    // Matches buildTiles, where rows run fastest: with 12 rows, tile (2, 3) is at 2 * 12 + 3 = 27.
    return tiles[static_cast<std::size_t>(column * m_rows + row)];
}

Point TransitionTiles::tileCentre(int column, int row) const
{
    return Point((static_cast<float>(column) + 0.5f) * m_tileSize.width,
                 (static_cast<float>(row) + 0.5f) * m_tileSize.height);
}

void TransitionTiles::resetTile(Sprite* tile, int column, int row) const
{
    tile->setPosition(tileCentre(column, row));
    tile->setScaleX(1);
    tile->setScaleY(1);
    tile->setVisible(true);
}

void TransitionTiles::update(float dt)
{
    m_elapsed += dt;
    float t = m_duration > 0 ? std::min(1.0f, (m_elapsed + kTimeSlack) / m_duration) : 1.0f;
    if (m_inPicture)
        updateTiles(t);
    if (t >= 1.0f) {
        // The last updateTiles(1) has run by now; unscheduling first keeps a later frame from
        // calling finish again.
        unscheduleUpdate();
        finish();
    }
}

void TransitionTiles::draw()
{
    if (!m_inPicture || !m_outPicture) {
        // No render texture: a plain cut to the incoming scene.
        m_inScene->visit();
        return;
    }
    if (m_outScene)
        m_outPicture->renderNodes({m_outScene}, Color4F(0, 0, 0, 0));
    m_inPicture->renderNodes({m_inScene}, Color4F(0, 0, 0, 0));
    SpriteBatchNode* out = m_outScene ? m_outBatch.get() : nullptr;
    // The batch visited last covers the other. Without an outgoing scene its slot is null and is
    // skipped.
    SpriteBatchNode* first = m_isInSceneOnTop ? out : m_inBatch.get();
    SpriteBatchNode* second = m_isInSceneOnTop ? m_inBatch.get() : out;
    if (first)
        first->visit();
    if (second)
        second->visit();
}

} // namespace engine
