#pragma once

#include "engine/base/Color.h"

#include <GLES2/gl2.h>

#include <array>

namespace engine {

// Remembers the GL state the engine changes most (program, blending, bound
// textures, enabled vertex arrays) so that repeated settings cost no GL call.
// All engine drawing goes through it; code that changes this state behind its
// back must call invalidate().
class GLStateCache {
public:
    enum VertexAttribFlags : unsigned {
        kVertexAttribFlagNone = 0,
        kVertexAttribFlagPosition = 1 << 0,
        kVertexAttribFlagColor = 1 << 1,
        kVertexAttribFlagTexCoord = 1 << 2,
        kVertexAttribFlagPosColorTex = kVertexAttribFlagPosition | kVertexAttribFlagColor | kVertexAttribFlagTexCoord,
    };
    static constexpr int kMaxTextureUnits = 16;

    static GLStateCache& getInstance();

    // Forgets everything, so the next calls reach GL. Needed after the
    // context is recreated or another context was current.
    void invalidate();

    void useProgram(GLuint program);
    void deleteProgram(GLuint program);
    GLuint getCurrentProgram() const { return m_program; }

    // (GL_ONE, GL_ZERO) switches blending off.
    void setBlendFunc(GLenum source, GLenum destination);
    void setBlendFunc(BlendFunc blend) { setBlendFunc(blend.src, blend.dst); }

    void bindTexture2D(GLuint texture) { bindTexture2DN(0, texture); }
    void bindTexture2DN(unsigned unit, GLuint texture);
    void deleteTexture(GLuint texture);

    // Enables exactly the standard attribute slots named by the flags.
    void enableVertexAttribs(unsigned flags);

private:
    GLStateCache() { invalidate(); }

    static constexpr GLuint kUnknown = 0xFFFFFFFFu;
    GLuint m_program = kUnknown;
    GLenum m_blendSource = kUnknown;
    GLenum m_blendDestination = kUnknown;
    int m_blendEnabled = -1;
    GLenum m_activeUnit = kUnknown;
    std::array<GLuint, kMaxTextureUnits> m_textures{};
    unsigned m_attribFlags = 0;
    bool m_attribFlagsKnown = false;
};

} // namespace engine
