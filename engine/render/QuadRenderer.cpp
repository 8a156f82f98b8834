#include "engine/render/QuadRenderer.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>

namespace engine {

namespace {
// 16-bit indices reach 65536 vertices: 16384 quads a call.
constexpr std::size_t kMaxQuadsPerCall = 16384;
}

QuadRenderer& QuadRenderer::getInstance()
{
    static QuadRenderer instance;
    return instance;
}

void QuadRenderer::ensureIndices(std::size_t quadCount)
{
    std::size_t have = m_indices.size() / 6;
    if (have >= quadCount)
        return;
    m_indices.resize(quadCount * 6);
    for (std::size_t i = have; i < quadCount; ++i) {
        auto base = static_cast<unsigned short>(i * 4);
        unsigned short* out = &m_indices[i * 6];
        // tl, bl, tr, then tr, bl, br.
        out[0] = base;
        out[1] = static_cast<unsigned short>(base + 1);
        out[2] = static_cast<unsigned short>(base + 2);
        out[3] = static_cast<unsigned short>(base + 2);
        out[4] = static_cast<unsigned short>(base + 1);
        out[5] = static_cast<unsigned short>(base + 3);
    }
}

void QuadRenderer::drawQuads(const V3F_C4B_T2F_Quad* quads, std::size_t count, GLProgram* program,
                             Texture2D* texture, BlendFunc blend)
{
    if (!quads || count == 0 || !program || !program->getProgram())
        return;
    GLStateCache& state = GLStateCache::getInstance();
    program->use();
    program->setUniformsForBuiltins();
    state.setBlendFunc(blend);
    state.bindTexture2D(texture ? texture->getName() : 0);
    state.enableVertexAttribs(program->getVertexAttribFlags());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    for (std::size_t first = 0; first < count; first += kMaxQuadsPerCall) {
        std::size_t n = std::min(kMaxQuadsPerCall, count - first);
        ensureIndices(n);
        const auto* base = reinterpret_cast<const unsigned char*>(quads + first);
        glVertexAttribPointer(GLProgram::kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(V3F_C4B_T2F, vertices));
        if (program->hasColorAttribute())
            glVertexAttribPointer(GLProgram::kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  base + offsetof(V3F_C4B_T2F, colors));
        if (program->hasTexCoordAttribute())
            glVertexAttribPointer(GLProgram::kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                                  base + offsetof(V3F_C4B_T2F, texCoords));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, m_indices.data());
    }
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
