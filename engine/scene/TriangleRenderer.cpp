/*
 * Issues one draw call for a run of coloured, textured vertices. The program, blending, texture
 * and attribute switches are set first, then the vertices are uploaded and the attribute pointers
 * are laid over that buffer.
 */
#include "engine/scene/TriangleRenderer.h"

#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/VertexStream.h"

#include <cstddef>

namespace engine {

namespace {

GLenum glModeOf(TriangleRenderer::Mode mode)
{
    switch (mode) {
    case TriangleRenderer::Mode::Triangles: return GL_TRIANGLES;
    case TriangleRenderer::Mode::Strip: return GL_TRIANGLE_STRIP;
    case TriangleRenderer::Mode::Fan: return GL_TRIANGLE_FAN;
    }
    // Reached only by a value outside the enum.
    return GL_TRIANGLES;
}

} // namespace

void TriangleRenderer::draw(Mode mode, const V3F_C4B_T2F* vertices, std::size_t count, GLProgram* program,
                            Texture2D* texture, BlendFunc blend)
{
    // Fewer than three vertices make no triangle, and a program without a GL name cannot be used.
    if (!vertices || count < 3 || !program || !program->getProgram())
        return;
    GLStateCache& state = GLStateCache::getInstance();
    // Uniforms go to the program in use, so this comes before setUniformsForBuiltins.
    program->use();
    program->setUniformsForBuiltins();
    state.setBlendFunc(blend);
    state.bindTexture2D(texture ? texture->getName() : 0);
    state.enableVertexAttribs(program->getVertexAttribFlags());
    // Has to precede the pointer calls, which record the array buffer bound at that moment.
    VertexStream::getInstance().upload(vertices, count * sizeof(V3F_C4B_T2F));

    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    // Offsets into the streamed buffer, passed where GL takes a pointer.
    auto offset = [](std::size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glVertexAttribPointer(GLProgram::kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          offset(offsetof(V3F_C4B_T2F, vertices)));
    // GL_TRUE scales the colour bytes to 0..1, so 255 reaches the shader as 1.0.
    if (program->hasColorAttribute())
        glVertexAttribPointer(GLProgram::kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              offset(offsetof(V3F_C4B_T2F, colors)));
    if (program->hasTexCoordAttribute())
        glVertexAttribPointer(GLProgram::kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                              offset(offsetof(V3F_C4B_T2F, texCoords)));
    glDrawArrays(glModeOf(mode), 0, static_cast<GLsizei>(count));
    // Otherwise later code passing client memory would have its pointers read as offsets into this
    // buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace engine
