/*
 * Lays out a string as a single row of fixed-size cells, one per byte, and turns each byte that
 * has a cell into a quad. Both init paths end in the texture version, which stores the cell
 * geometry before the first layout. After that, a changed string rebuilds the whole row, using the
 * cell sizes and texture kept since init.
 */
#include "engine/text/LabelAtlas.h"

#include "engine/platform/Director.h"
#include "engine/platform/Log.h"
#include "engine/render/CreateWith.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                               unsigned itemHeight, unsigned startCharMap)
{
    return createAutoreleasedWith<LabelAtlas>([&](LabelAtlas* label) {
        return label->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                                unsigned itemHeight, unsigned startCharMap)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(charMapFile);
    if (!texture) {
        log("LabelAtlas: cannot load %s", charMapFile.c_str());
        return false;
    }
    return initWithString(text, texture, itemWidth, itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, unsigned itemWidth,
                                unsigned itemHeight, unsigned startCharMap)
{
    // Zero cell sizes are refused because the layout divides by them to count columns and rows.
    if (!texture || itemWidth == 0 || itemHeight == 0 || !Node::init())
        return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    m_texture = texture;
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startChar = startCharMap;
    useTextureDefaults(texture);
    m_string = text;
    updateAtlasValues();
    return true;
}

void LabelAtlas::setString(const std::string& text)
{
    if (text == m_string)
        return;
    m_string = text;
    updateAtlasValues();
}

// Rebuilds every quad from the current string. It reads m_texture without a check, so a successful
// init must come first.
void LabelAtlas::updateAtlasValues()
{
    clearQuads();
    float scale = Director::getInstance()->getContentScaleFactor();
    if (scale <= 0)
        scale = 1;
    // Cells are given in points but cut in pixels: a width of 16 at scale 2 is 32 pixels, so a 256
    // pixel wide picture has 8 columns. A partial cell at the right or bottom edge is not counted.
    float cellW = static_cast<float>(m_itemWidth) * scale;
    float cellH = static_cast<float>(m_itemHeight) * scale;
    int columns = static_cast<int>(static_cast<float>(m_texture->getPixelsWide()) / cellW);
    int rows = static_cast<int>(static_cast<float>(m_texture->getPixelsHigh()) / cellH);
    for (std::size_t i = 0; i < m_string.size(); ++i) {
        // The cast through unsigned char keeps bytes above 127 from turning negative. With a first
        // cell of 46, the byte 51 gives index 5; in a picture of 4 columns that is column 1 of row
        // 1, counting from 0.
        int index = static_cast<int>(static_cast<unsigned char>(m_string[i])) - static_cast<int>(m_startChar);
        // A character the picture has no cell for keeps its place, blank.
        if (columns <= 0 || index < 0 || index >= columns * rows)
            continue;
        Rect cell(static_cast<float>(index % columns) * cellW, static_cast<float>(index / columns) * cellH, cellW,
                  cellH);
        addQuad(m_texture.get(),
                Rect(static_cast<float>(i * m_itemWidth), 0, static_cast<float>(m_itemWidth),
                     static_cast<float>(m_itemHeight)),
                cell);
    }
    // Counts skipped characters too, so the width depends on the string's length alone.
    setContentSize(Size(static_cast<float>(m_string.size() * m_itemWidth), static_cast<float>(m_itemHeight)));
}

} // namespace engine
