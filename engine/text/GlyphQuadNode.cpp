/*
 * Collects textured quads into one batch per texture and submits each batch when the node is
 * drawn. A derived label calls clearQuads, then addQuad for each glyph, so its layout lives in
 * these batches until the next change. Positions and texture coordinates are fixed in addQuad,
 * while colour waits until draw, which rewrites the vertices only when the displayed colour
 * differs from the one last written.
 */
#include "engine/text/GlyphQuadNode.h"

#include "engine/render/QuadRenderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

namespace engine {

void GlyphQuadNode::setBlendFunc(const BlendFunc& blend)
{
    m_blendFunc = blend;
    // Remembered so that a texture loaded later, such as another font's page, does not replace the
    // caller's blend.
    m_blendSetByCaller = true;
}

std::size_t GlyphQuadNode::getQuadCount() const
{
    std::size_t count = 0;
    for (const Page& page : m_pages)
        count += page.quads.size();
    return count;
}

void GlyphQuadNode::clearQuads()
{
    // Keep the pages' storage: labels that count change their text every frame.
    for (Page& page : m_pages)
        page.quads.clear();
}

void GlyphQuadNode::useTextureDefaults(Texture2D* texture)
{
    if (!texture)
        return;
    bool premultiplied = texture->hasPremultipliedAlpha();
    // This follows the texture even when the caller chose the blend; only the blend function is
    // protected.
    m_opacityModifyRGB = premultiplied;
    if (!m_blendSetByCaller)
        m_blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void GlyphQuadNode::addQuad(Texture2D* texture, const Rect& rect, const Rect& texRect)
{
    if (!texture)
        return;
    Page* page = nullptr;
    for (Page& candidate : m_pages)
        if (candidate.texture.get() == texture)
            page = &candidate;
    if (!page) {
        m_pages.emplace_back();
        page = &m_pages.back();
        page->texture = texture;
    }
    auto w = static_cast<float>(texture->getPixelsWide());
    auto h = static_cast<float>(texture->getPixelsHigh());
    // Pixels become fractions of the texture: in a 256 pixel wide texture, a cell from 64 to 96
    // gives u from 0.25 to 0.375.
    float u0 = texRect.getMinX() / w, u1 = texRect.getMaxX() / w;
    float v0 = texRect.getMinY() / h, v1 = texRect.getMaxY() / h;
    V3F_C4B_T2F_Quad quad = QuadRenderer::makeQuad(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height,
                                                   Color4B(255, 255, 255, 255));
    quad.tl.texCoords = {u0, v0};
    quad.bl.texCoords = {u0, v1};
    quad.tr.texCoords = {u1, v0};
    quad.br.texCoords = {u1, v1};
    page->quads.push_back(quad);
    // The new quad is still white, so draw must colour the page again even if the node's colour
    // has not changed.
    page->colorsValid = false;
}

Color4B GlyphQuadNode::vertexColor() const
{
    std::uint8_t alpha = m_displayedOpacity;
    Color3B c = m_displayedColor;
    if (m_opacityModifyRGB) {
        // The product is computed as int, so it cannot overflow a byte: 200 at opacity 128 gives
        // 25600 / 255, cut to 100.
        auto scale = [alpha](std::uint8_t v) { return static_cast<std::uint8_t>(v * alpha / 255); };
        return Color4B(scale(c.r), scale(c.g), scale(c.b), alpha);
    }
    return Color4B(c, alpha);
}

void GlyphQuadNode::draw()
{
    GLProgram* program = ShaderCache::getInstance()->getProgram(ShaderCache::kPositionTextureColor);
    if (!program)
        return;
    Color4B color = vertexColor();
    for (Page& page : m_pages) {
        if (page.quads.empty())
            continue;
        // Colours are set here so colour, opacity and their cascade need no hooks.
        if (!page.colorsValid || !(page.appliedColor == color)) {
            for (V3F_C4B_T2F_Quad& quad : page.quads)
                quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = color;
            page.appliedColor = color;
            page.colorsValid = true;
        }
        QuadRenderer::getInstance().drawQuads(page.quads.data(), page.quads.size(), program, page.texture.get(),
                                              m_blendFunc);
    }
}

} // namespace engine
