/*
 * Builds one textured quad per particle and submits them all in a single draw. The begin hook
 * empties the quad list, the per-particle hook appends to it in the order particles arrive, and
 * drawing sends the list as it then stands. Texture coordinates are worked out when the texture or
 * its rectangle is set and copied into quads built afterwards, so quads already in the list keep
 * the old ones until they are rebuilt.
 */
#include "engine/scene/ParticleSystemQuad.h"

#include "engine/render/GLProgram.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile)
{
    auto* system = new ParticleSystemQuad();
    if (system->initWithFile(plistFile)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(unsigned count)
{
    auto* system = new ParticleSystemQuad();
    if (system->initWithTotalParticles(count)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

void ParticleSystemQuad::setTexture(Texture2D* texture)
{
    Size size = texture ? texture->getContentSize() : Size::ZERO;
    setTextureWithRect(texture, Rect(0, 0, size.width, size.height));
}

// The base setter is called by its qualified name because this class's setTexture override leads
// back here and would recurse without end. A null texture leaves the previous coordinates in
// place.
void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect)
{
    ParticleSystem::setTexture(texture);
    if (!texture)
        return;
    float wide = static_cast<float>(texture->getPixelsWide());
    float high = static_cast<float>(texture->getPixelsHigh());
    Size points = texture->getContentSize();
    // Pixels per point: 64 points over 128 pixels gives 2, so x = 16 lands on pixel 32 and u =
    // 0.25. An empty content size uses 1 to avoid dividing by zero.
    float sx = points.width > 0 ? wide / points.width : 1;
    float sy = points.height > 0 ? high / points.height : 1;
    if (wide <= 0 || high <= 0)
        return;
    m_texTopLeft = {rect.origin.x * sx / wide, rect.origin.y * sy / high};
    m_texBottomRight = {(rect.origin.x + rect.size.width) * sx / wide, (rect.origin.y + rect.size.height) * sy / high};
}

void ParticleSystemQuad::beginParticleUpdate() { m_quads.clear(); }

void ParticleSystemQuad::updateParticleVertices(const Particle& p, const Point& position)
{
    Color4F c = p.color;
    // Clamped before the conversion, since a component above 1 would wrap in the byte: 1.2 would
    // give 306 and be stored as 50.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    // With premultiplied colour, red 1 at alpha 0.5 is stored as 128; otherwise it stays 255 and
    // only the alpha byte carries the opacity.
    Color4B color = m_opacityModifyRGB ? Color4B(byte(c.r * c.a), byte(c.g * c.a), byte(c.b * c.a), byte(c.a))
                                       : Color4B(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    float half = p.size / 2;
    V3F_C4B_T2F_Quad quad;
    if (p.rotation != 0) {
        // Clockwise, like node rotation.
        float r = -degreesToRadians(p.rotation);
        float cr = std::cos(r), sr = std::sin(r);
        auto corner = [&](float x, float y) {
            return Vec3{x * cr - y * sr + position.x, x * sr + y * cr + position.y, 0};
        };
        quad.bl.vertices = corner(-half, -half);
        quad.br.vertices = corner(half, -half);
        quad.tr.vertices = corner(half, half);
        quad.tl.vertices = corner(-half, half);
    } else {
        // Unrotated particles skip the sine and cosine: size 10 at (100, 50) spans 95..105 by
        // 45..55.
        quad.bl.vertices = {position.x - half, position.y - half, 0};
        quad.br.vertices = {position.x + half, position.y - half, 0};
        quad.tl.vertices = {position.x - half, position.y + half, 0};
        quad.tr.vertices = {position.x + half, position.y + half, 0};
    }
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;
    // Vertices run y up but the texture rectangle runs y down, so the top corners take the
    // top-left v.
    quad.tl.texCoords = m_texTopLeft;
    quad.tr.texCoords = {m_texBottomRight.u, m_texTopLeft.v};
    quad.bl.texCoords = {m_texTopLeft.u, m_texBottomRight.v};
    quad.br.texCoords = m_texBottomRight;
    m_quads.push_back(quad);
}

void ParticleSystemQuad::draw()
{
    if (m_quads.empty() || !m_texture)
        return;
    GLProgram* program = getShaderProgram();
    if (!program)
        program = ShaderCache::getInstance()->getProgram(ShaderCache::kPositionTextureColor);
    QuadRenderer::getInstance().drawQuads(m_quads.data(), m_quads.size(), program, m_texture, m_blendFunc);
}

} // namespace engine
