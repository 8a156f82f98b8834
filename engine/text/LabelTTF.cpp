/*
 * Draws a string as up to three stacked coverage textures: shadow, outline and text. Changes to
 * the text, font, size or dimensions redo the layout at once, while changes that affect only the
 * pixels just mark the textures as out of date. The next getTexture call, usually from draw,
 * rasterises them together from the stored layout. Colours, shadow offset and opacity are applied
 * at draw time and need no new texture. Each label is also listed in a shared set so that all of
 * them can be reset when the GL context is replaced.
 */
#include "engine/text/LabelTTF.h"

#include "engine/render/CreateWith.h"
#include "engine/platform/Director.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace engine {

namespace {

// Holds plain pointers without owning the labels: the constructor adds each one and the destructor
// must remove it, or reloadAllLabels would touch a dead label. The set is created on first use, so
// it exists before the first label is added.
std::unordered_set<LabelTTF*>& liveLabels()
{
    static std::unordered_set<LabelTTF*> labels;
    return labels;
}

Texture2D* makeTexture(const TextRenderer::Bitmap& bitmap, float scale)
{
    // An empty bitmap gives no texture, and the callers treat null as nothing to draw.
    if (bitmap.width <= 0 || bitmap.height <= 0)
        return nullptr;
    // The texture's content size is in points, so 64 pixels at scale 2 are drawn 32 points wide.
    Size points(static_cast<float>(bitmap.width) / scale, static_cast<float>(bitmap.height) / scale);
    Texture2D* texture = Texture2D::createWithData(bitmap.alpha.data(), Texture2D::PixelFormat::A8, bitmap.width,
                                                   bitmap.height, points);
    return texture;
}

// Multiplies two channels as fractions of 255: 255 leaves the other unchanged, and 128 with 128
// gives 64.
std::uint8_t multiply(std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a * b / 255); }

// Alpha is not multiplied into the colour, which suits the label's default non-premultiplied
// blending.
Color4B tinted(Color3B own, Color3B tint, std::uint8_t alpha)
{
    return Color4B(multiply(own.r, tint.r), multiply(own.g, tint.g), multiply(own.b, tint.b), alpha);
}

} // namespace

LabelTTF* LabelTTF::create() { return createAutoreleased<LabelTTF>(); }

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize)
{
    return create(text, fontName, fontSize, Size::ZERO, TextHAlignment::Center, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment)
{
    return create(text, fontName, fontSize, dimensions, hAlignment, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    return createAutoreleasedWith<LabelTTF>([&](LabelTTF* label) {
        return label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    });
}

LabelTTF::LabelTTF() { liveLabels().insert(this); }

LabelTTF::~LabelTTF()
{
    liveLabels().erase(this);
}

bool LabelTTF::init() { return initWithString("", "Helvetica", 12); }

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    if (!Node::init())
        return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    m_string = text;
    m_definition.fontName = fontName;
    m_definition.fontSize = fontSize;
    m_definition.dimensions = dimensions;
    m_definition.hAlignment = hAlignment;
    m_definition.vAlignment = vAlignment;
    // Lays out directly because the setters skip values equal to the current ones, and the content
    // size must be set even for an empty text.
    updateLayout();
    return true;
}

void LabelTTF::setString(const std::string& text)
{
    if (text == m_string)
        return;
    m_string = text;
    updateLayout();
}

void LabelTTF::setFontName(const std::string& fontName)
{
    if (fontName == m_definition.fontName)
        return;
    m_definition.fontName = fontName;
    updateLayout();
}

void LabelTTF::setFontSize(float fontSize)
{
    if (fontSize == m_definition.fontSize)
        return;
    m_definition.fontSize = fontSize;
    updateLayout();
}

void LabelTTF::setDimensions(const Size& dimensions)
{
    if (dimensions == m_definition.dimensions)
        return;
    m_definition.dimensions = dimensions;
    updateLayout();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment)
{
    if (alignment == m_definition.hAlignment)
        return;
    m_definition.hAlignment = alignment;
    // Only the pixels are redone: the layout and content size stay, and rendering reads the
    // alignment from the definition.
    m_texturesDirty = true;
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment)
{
    if (alignment == m_definition.vAlignment)
        return;
    m_definition.vAlignment = alignment;
    m_texturesDirty = true;
}

// The fill colour is applied per vertex, so it costs no new texture.
void LabelTTF::setFontFillColor(const Color3B& color) { m_fillColor = color; }

void LabelTTF::enableShadow(const Size& offset, float opacity, float blur)
{
    // A value of exactly 1 means fully opaque, not 1 out of 255. An input of 191.25 becomes 0.75,
    // and 300 becomes about 1.18 and is then clamped to 1.
    if (opacity > 1)
        opacity /= 255.0f;
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    blur = std::max(0.0f, blur);
    if (m_shadowEnabled && m_shadowOffset == offset && m_shadowOpacity == opacity && m_shadowBlur == blur)
        return;
    // Offset and opacity are applied when drawing; only the blur shapes the texture.
    if (!m_shadowEnabled || m_shadowBlur != blur)
        m_texturesDirty = true;
    // The old values are replaced only after the comparisons above, which need them to tell
    // whether the blur changed.
    m_shadowEnabled = true;
    m_shadowOffset = offset;
    m_shadowOpacity = opacity;
    m_shadowBlur = blur;
}

void LabelTTF::disableShadow()
{
    if (!m_shadowEnabled)
        return;
    m_shadowEnabled = false;
    // The shadow texture stays until the next render, which releases it and makes no new one.
    m_texturesDirty = true;
}

void LabelTTF::enableStroke(const Color3B& color, float size)
{
    size = std::max(0.0f, size);
    // The colour is left out of the test because it is applied per vertex; a new colour alone
    // costs no rendering. A size of 0 enables the stroke but produces no outline.
    if (!m_strokeEnabled || m_strokeSize != size)
        m_texturesDirty = true;
    m_strokeEnabled = true;
    m_strokeColor = color;
    m_strokeSize = size;
}

void LabelTTF::disableStroke()
{
    if (!m_strokeEnabled)
        return;
    m_strokeEnabled = false;
    m_texturesDirty = true;
}

float LabelTTF::pixelsPerPoint() const
{
    float scale = Director::getInstance()->getContentScaleFactor();
    // The result is used as a divisor, so a scale of zero or less falls back to 1.
    return scale > 0 ? scale : 1.0f;
}

void LabelTTF::updateLayout()
{
    float scale = pixelsPerPoint();
    TextRenderer::layout(m_string, m_definition, scale, m_layout);
    m_texturesDirty = true;
    // The shadow and outline lie outside: the content is the text's box.
    setContentSize(Size(static_cast<float>(m_layout.width) / scale, static_cast<float>(m_layout.height) / scale));
}

void LabelTTF::releaseTextures()
{
    // Goes through pointers to the members, because a list of the RefPtr values would hold copies
    // and resetting those would leave the members set.
    for (RefPtr<Texture2D>* texture : {&m_texture, &m_shadowTexture, &m_strokeTexture})
        texture->reset();
}

void LabelTTF::renderTextures()
{
    // Cleared before the early return below, so an empty label is not rendered again on every
    // draw.
    m_texturesDirty = false;
    releaseTextures();
    // The paddings belong to the textures just released and must start from zero, since the shadow
    // adds the outline's padding to its own.
    m_shadowPadding = m_strokePadding = 0;
    float scale = pixelsPerPoint();
    m_renderedScale = scale;

    TextRenderer::Bitmap text;
    if (!TextRenderer::render(m_layout, m_definition, text) || text.width == 0)
        return;
    m_texture = makeTexture(text, scale);

    TextRenderer::Bitmap outline;
    if (m_strokeEnabled && m_strokeSize > 0) {
        // Rounded up to whole pixels so that a thin outline does not vanish: a size of 1.5 at
        // scale 1 gives 2.
        m_strokePadding = static_cast<int>(std::ceil(m_strokeSize * scale));
        outline = TextRenderer::dilated(text, m_strokePadding);
        m_strokeTexture = makeTexture(outline, scale);
    }
    if (m_shadowEnabled) {
        // The shadow falls from everything drawn, outline included.
        const TextRenderer::Bitmap& caster = m_strokeTexture ? outline : text;
        int blur = static_cast<int>(std::ceil(m_shadowBlur * scale));
        // The caster may already be padded by the outline, so the margins add up: an outline of 2
        // and a blur of 3 put the text 5 pixels inside the shadow bitmap.
        m_shadowPadding = m_strokePadding + blur;
        m_shadowTexture = makeTexture(TextRenderer::blurred(caster, blur), scale);
    }
}

Texture2D* LabelTTF::getTexture()
{
    if (m_texturesDirty || m_renderedScale != pixelsPerPoint())
        renderTextures();
    return m_texture;
}

void LabelTTF::draw()
{
    // Must come before m_renderedScale and the paddings are read, as it may render and change
    // them.
    Texture2D* texture = getTexture();
    GLProgram* program = ShaderCache::getInstance()->getProgram(ShaderCache::kPositionTextureA8Color);
    if (!texture || !program)
        return;
    float scale = m_renderedScale;
    const Color3B& tint = m_displayedColor;
    std::uint8_t alpha = m_displayedOpacity;
    QuadRenderer& renderer = QuadRenderer::getInstance();

    // Moves a layer left and down by its padding so that the text inside it lines up with the
    // node's origin. A padding of 4 pixels at scale 2 shifts it by 2 points.
    auto drawPadded = [&](Texture2D* layer, int padding, Point offset, Color4B color) {
        Size size = layer->getContentSize();
        float pad = static_cast<float>(padding) / scale;
        V3F_C4B_T2F_Quad quad =
            QuadRenderer::makeQuad(offset.x - pad, offset.y - pad, size.width, size.height, color);
        renderer.drawQuads(&quad, 1, program, layer, m_blendFunc);
    };
    // Layers are drawn from back to front, so the outline covers the shadow and the text covers
    // both.
    if (m_shadowTexture) {
        // The shadow fades with the node: opacity 0.75 on a node at 200 gives 150. Its colour
        // stays black whatever the tint.
        auto shadowAlpha = static_cast<std::uint8_t>(std::lround(m_shadowOpacity * alpha));
        drawPadded(m_shadowTexture, m_shadowPadding, Point(m_shadowOffset.width, m_shadowOffset.height),
                   Color4B(0, 0, 0, shadowAlpha));
    }
    if (m_strokeTexture)
        drawPadded(m_strokeTexture, m_strokePadding, Point::ZERO, tinted(m_strokeColor, tint, alpha));
    drawPadded(texture, 0, Point::ZERO, tinted(m_fillColor, tint, alpha));
}

void LabelTTF::reloadAllLabels()
{
    for (LabelTTF* label : liveLabels()) {
        // The lost names must be dropped while the textures are still held. A new context can hand
        // out the same GL names again, so deleting an old one could hit an unrelated texture.
        for (Texture2D* texture : {label->m_texture, label->m_shadowTexture, label->m_strokeTexture})
            if (texture)
                texture->dropLostName();
        label->releaseTextures();
        label->m_texturesDirty = true;
    }
}

} // namespace engine
