#include "engine/render/QuadRenderer.h"

#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/QuadCulling.h"
#include "engine/render/Texture2D.h"
#include "engine/render/VertexStream.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace engine {

QuadRenderer& QuadRenderer::getInstance()
{
    static QuadRenderer instance;
    return instance;
}

namespace {

constexpr unsigned kOne = 1;
constexpr unsigned kSrcAlpha = 0x0302;
constexpr unsigned kOneMinusSrcAlpha = 0x0303;

} // namespace

bool QuadRenderer::mayCull(const GLProgram& program, const Texture2D* texture, BlendFunc blend) const
{
    if (m_stencilDepth > 0 || !texture || !texture->getCoverage().isKnown())
        return false;
    // A repeating texture reads across its edges.
    const Texture2D::TexParams& params = texture->getTexParameters();
    if (params.wrapS != Texture2D::Wrap::ClampToEdge || params.wrapT != Texture2D::Wrap::ClampToEdge)
        return false;
    // Under these an empty texel (a fragment of alpha 0) leaves the pixel as
    // it was, and an opaque one replaces it.
    if (blend.dst != kOneMinusSrcAlpha)
        return false;
    switch (program.getFragment()) {
    case GLProgram::Fragment::TextureTimesColor: return blend.src == kOne || blend.src == kSrcAlpha;
    case GLProgram::Fragment::ColorWithTextureAlpha: return blend.src == kSrcAlpha;
    case GLProgram::Fragment::Custom: return false;
    }
    return false;
}

void QuadRenderer::drawQuads(const V3F_C4B_T2F_Quad* quads, std::size_t count, GLProgram* program,
                             Texture2D* texture, BlendFunc blend)
{
    if (!quads || count == 0 || !program || !program->getProgram())
        return;
    if (!mayCull(*program, texture, blend)) {
        issue(quads, count, program, texture, blend);
        return;
    }
    m_planned.assign(quads, quads + count);
    std::vector<QuadFate>& fates = m_fates;
    fates.resize(count);
    const auto wide = static_cast<float>(texture->getPixelsWide());
    const auto high = static_cast<float>(texture->getPixelsHigh());
    for (std::size_t i = 0; i < count; ++i) {
        fates[i] = planQuad(m_planned[i], texture->getCoverage(), wide, high);
        m_counts.skipped += fates[i] == QuadFate::Skip;
        m_counts.opaque += fates[i] == QuadFate::Opaque;
        m_counts.cut += fates[i] != QuadFate::Skip && std::memcmp(&m_planned[i], &quads[i], sizeof(quads[i])) != 0;
    }
    // Runs of quads drawn alike, in their order.
    for (std::size_t first = 0; first < count;) {
        std::size_t end = first + 1;
        while (end < count && fates[end] == fates[first])
            ++end;
        if (fates[first] != QuadFate::Skip)
            issue(&m_planned[first], end - first, program, texture,
                  fates[first] == QuadFate::Opaque ? BlendFunc::DISABLE : blend);
        first = end;
    }
}

void QuadRenderer::issue(const V3F_C4B_T2F_Quad* quads, std::size_t count, GLProgram* program, Texture2D* texture,
                         BlendFunc blend)
{
    GLStateCache& state = GLStateCache::getInstance();
    program->use();
    program->setUniformsForBuiltins();
    state.setBlendFunc(blend);
    state.bindTexture2D(texture ? texture->getName() : 0);
    state.enableVertexAttribs(program->getVertexAttribFlags());
    VertexStream& stream = VertexStream::getInstance();
    stream.bindQuadIndices();

    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    for (std::size_t first = 0; first < count; first += VertexStream::kMaxQuadsPerDraw) {
        std::size_t n = std::min(VertexStream::kMaxQuadsPerDraw, count - first);
        stream.upload(quads + first, n * sizeof(V3F_C4B_T2F_Quad));
        glVertexAttribPointer(GLProgram::kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
        if (program->hasColorAttribute())
            glVertexAttribPointer(GLProgram::kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
        if (program->hasTexCoordAttribute())
            glVertexAttribPointer(GLProgram::kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
    }
    // Client-array drawing elsewhere expects no buffer bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

V3F_C4B_T2F_Quad QuadRenderer::makeQuad(float x, float y, float width, float height, Color4B color)
{
    V3F_C4B_T2F_Quad quad;
    quad.tl = {{x, y + height, 0}, color, {0, 0}};
    quad.bl = {{x, y, 0}, color, {0, 1}};
    quad.tr = {{x + width, y + height, 0}, color, {1, 0}};
    quad.br = {{x + width, y, 0}, color, {1, 1}};
    return quad;
}

} // namespace engine
