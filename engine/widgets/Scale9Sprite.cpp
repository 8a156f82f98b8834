/*
 * Draws a picture stretched to any size by cutting it into a 3 x 3 grid whose corners keep their
 * size. The init methods lead to initWithTexture(), which stores the texture, its rectangle and
 * the insets, then sets the size. Changes of size, insets or frame go through updateQuads(), which
 * rebuilds up to nine quads. Colour and opacity changes only rewrite vertex colours, and draw()
 * sends the stored quads.
 */
#include "engine/widgets/Scale9Sprite.h"

#include "engine/render/GLProgram.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>

namespace engine {

namespace {
// Args come from the init method alone; the values that follow are not deduced, so they convert to
// its parameter types.
template <class... Args>
Scale9Sprite* make(bool (Scale9Sprite::*initFn)(Args...), std::remove_cvref_t<Args>... args)
{
    auto* sprite = new Scale9Sprite();
    if ((sprite->*initFn)(args...)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}
} // namespace

Scale9Sprite* Scale9Sprite::create() { return createAutoreleased<Scale9Sprite>(); }

// A zero rectangle means the whole texture, and zero insets mean a grid of equal thirds.
Scale9Sprite* Scale9Sprite::create(const std::string& file) { return create(file, Rect::ZERO, Rect::ZERO); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect) { return create(file, rect, Rect::ZERO); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    return make(&Scale9Sprite::initWithFile, file, rect, capInsets);
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file)
{
    return create(file, Rect::ZERO, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets)
{
    return make(&Scale9Sprite::initWithTexture, texture, rect, false, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    return make(&Scale9Sprite::initWithSpriteFrame, frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets)
{
    // A null frame makes initWithSpriteFrame() fail, so the result is null.
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(name), capInsets);
}

Scale9Sprite::Scale9Sprite() = default;

Scale9Sprite::~Scale9Sprite() = default;

bool Scale9Sprite::init()
{
    if (!Node::init())
        return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture)
        return false;
    return initWithTexture(texture, rect, false, capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    if (!frame || !frame->getTexture())
        return false;
    // A rotated frame's rectangle keeps the upright picture's width and height; updateQuads() does
    // the turning.
    return initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated(), capInsets);
}

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Rect& capInsets)
{
    if (!texture || !init())
        return false;
    m_texture = texture;
    m_textureRect = rect == Rect::ZERO ? Rect(Point::ZERO, texture->getContentSize()) : rect;
    m_rotated = rotated;
    m_originalSize = m_textureRect.size;
    m_capInsets = capInsets;
    // Premultiplied textures need vertex colours multiplied by opacity and a matching blend
    // function, so both follow the texture.
    m_opacityModifyRGB = texture->hasPremultipliedAlpha();
    m_blendFunc = m_opacityModifyRGB ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    m_preferredSize = m_originalSize;
    // Must come last: it builds the quads from the fields set above.
    setContentSize(m_originalSize);
    return true;
}

bool Scale9Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame || !frame->getTexture())
        return false;
    // The node keeps its drawn size rather than taking the new frame's. Setting it again rebuilds
    // the quads, with the same insets fitted to the new picture.
    Size size = m_contentSize;
    Texture2D* texture = frame->getTexture();
    m_texture = texture;
    m_textureRect = frame->getRect();
    m_rotated = frame->isRotated();
    m_originalSize = m_textureRect.size;
    m_opacityModifyRGB = texture->hasPremultipliedAlpha();
    m_blendFunc = m_opacityModifyRGB ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setContentSize(size);
    return true;
}

// Also resizes the node, whereas setContentSize() leaves the preferred size alone.
void Scale9Sprite::setPreferredSize(const Size& size)
{
    m_preferredSize = size;
    setContentSize(size);
}

void Scale9Sprite::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    updateQuads();
}

void Scale9Sprite::setCapInsets(const Rect& capInsets)
{
    m_capInsets = capInsets;
    updateQuads();
}

void Scale9Sprite::updateQuads()
{
    // Cleared first, so an early return leaves nothing to draw.
    m_quadCount = 0;
    if (!m_texture || m_originalSize.width <= 0 || m_originalSize.height <= 0)
        return;
    const float w = m_originalSize.width;
    const float h = m_originalSize.height;

    // A 90 x 60 picture without insets gets a centre of 30 x 20 at (30, 20).
    Rect caps = m_capInsets == Rect::ZERO ? Rect(w / 3, h / 3, w / 3, h / 3) : m_capInsets;
    // The origin is clamped before the size, whose limit depends on it. In a picture 90 wide, x 60
    // and width 50 become 60 and 30, so the grid lines never run backwards.
    caps.origin.x = std::clamp(caps.origin.x, 0.0f, w);
    caps.origin.y = std::clamp(caps.origin.y, 0.0f, h);
    caps.size.width = std::clamp(caps.size.width, 0.0f, w - caps.origin.x);
    caps.size.height = std::clamp(caps.size.height, 0.0f, h - caps.origin.y);
    m_usedCapInsets = caps;

    // Picture columns and rows (y down from the picture's top).
    const float columns[4] = {0, caps.origin.x, caps.origin.x + caps.size.width, w};
    const float rows[4] = {0, caps.origin.y, caps.origin.y + caps.size.height, h};

    // Drawn widths: the corners keep theirs unless the node is too small for
    // both, then they share what there is.
    auto split = [](float total, float first, float last, float out[3]) {
        float corners = first + last;
        // The second test keeps the division below from being by zero when there are no corners.
        if (total >= corners || corners <= 0) {
            out[0] = first;
            out[1] = std::max(0.0f, total - corners);
            out[2] = last;
        } else {
            // Corners of 10 and 30 in a total of 20 give k = 0.5, so they are drawn 5 and 15 wide
            // with no middle. A negative total counts as 0.
            float k = std::max(0.0f, total) / corners;
            out[0] = first * k;
            out[1] = 0;
            out[2] = last * k;
        }
    };
    float drawnW[3], drawnH[3];
    // The last corner is what remains of the picture after the centre.
    split(m_contentSize.width, columns[1], w - columns[2], drawnW);
    split(m_contentSize.height, rows[1], h - rows[2], drawnH);

    const Size texPoints = m_texture->getContentSize();
    // Guards the division in texCoord against a texture without size.
    const float texW = texPoints.width > 0 ? texPoints.width : 1;
    const float texH = texPoints.height > 0 ? texPoints.height : 1;
    // Texture coordinate of a picture point (a right, b down).
    auto texCoord = [&](float a, float b) {
        float tx, ty;
        if (m_rotated) {
            // Stored turned clockwise: the picture's left column is the top row.
            tx = m_textureRect.origin.x + (h - b);
            // For a picture 60 high, its top-left point (0, 0) lies 60 to the right of the stored
            // origin, and its bottom-left (0, 60) lies on the origin itself.
            ty = m_textureRect.origin.y + a;
        } else {
            tx = m_textureRect.origin.x + a;
            ty = m_textureRect.origin.y + b;
        }
        return Tex2F{tx / texW, ty / texH};
    };

    Color4B color(m_displayedColor, m_displayedOpacity);
    float y = 0;
    // Node rows go up from the bottom, picture rows down from the top.
    for (int row = 2; row >= 0; --row) {
        float x = 0;
        float rowHeight = drawnH[row];
        for (int col = 0; col < 3; ++col) {
            float colWidth = drawnW[col];
            float a0 = columns[col], a1 = columns[col + 1];
            float b0 = rows[row], b1 = rows[row + 1];
            // Cells with no drawn area or no source area get no quad, so m_quadCount can be below
            // nine. The x and y steps still happen, keeping the other cells in place.
            if (colWidth > 0 && rowHeight > 0 && a1 > a0 && b1 > b0) {
                V3F_C4B_T2F_Quad& q = m_quads[m_quadCount++];
                // Top corners use b0, the smaller picture row, because picture rows count
                // downwards while node y counts up.
                q.tl = {{x, y + rowHeight, 0}, color, texCoord(a0, b0)};
                q.bl = {{x, y, 0}, color, texCoord(a0, b1)};
                q.tr = {{x + colWidth, y + rowHeight, 0}, color, texCoord(a1, b0)};
                q.br = {{x + colWidth, y, 0}, color, texCoord(a1, b1)};
            }
            x += colWidth;
        }
        y += rowHeight;
    }
    // Replaces the plain colours written above with ones that allow for premultiplied alpha.
    updateQuadColors();
}

void Scale9Sprite::updateQuadColors()
{
    Color4B color(m_displayedColor, m_displayedOpacity);
    if (m_opacityModifyRGB) {
        // With opacity 128, a channel of 200 becomes 200 * 128 / 255 = 100, rounded down.
        auto mul = [&](std::uint8_t c) { return static_cast<std::uint8_t>(c * m_displayedOpacity / 255); };
        color = Color4B(mul(color.r), mul(color.g), mul(color.b), m_displayedOpacity);
    }
    for (int i = 0; i < m_quadCount; ++i)
        m_quads[i].tl.colors = m_quads[i].bl.colors = m_quads[i].tr.colors = m_quads[i].br.colors = color;
}

void Scale9Sprite::updateDisplayedColor(const Color3B& parentColor)
{
    // The base call must come first, since it works out the displayed colour that the quads copy.
    Node::updateDisplayedColor(parentColor);
    updateQuadColors();
}

void Scale9Sprite::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    Node::updateDisplayedOpacity(parentOpacity);
    updateQuadColors();
}

void Scale9Sprite::setOpacityModifyRGB(bool modify)
{
    m_opacityModifyRGB = modify;
    // The colours are stored in the quads, so the new mode shows only once they are rewritten.
    updateQuadColors();
}

void Scale9Sprite::draw()
{
    // Covers a sprite that has no texture yet or whose grid came out empty.
    if (m_quadCount == 0 || !m_texture)
        return;
    GLProgram* program = ShaderCache::getInstance()->getProgram(ShaderCache::kPositionTextureColor);
    QuadRenderer::getInstance().drawQuads(m_quads, static_cast<std::size_t>(m_quadCount), program, m_texture,
                                          m_blendFunc);
}

} // namespace engine
