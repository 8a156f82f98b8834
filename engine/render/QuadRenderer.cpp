#include "engine/render/QuadRenderer.h"

#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/VertexStream.h"

#include <algorithm>
#include <cstddef>

namespace engine {

QuadRenderer& QuadRenderer::getInstance()
{
    static QuadRenderer instance;
    return instance;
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
