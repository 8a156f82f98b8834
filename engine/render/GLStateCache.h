#pragma once

#include "engine/base/Color.h"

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

    void useProgram(unsigned program);
    void deleteProgram(unsigned program);
    unsigned getCurrentProgram() const { return m_program; }

    // (GL_ONE, GL_ZERO) switches blending off.
    void setBlendFunc(unsigned source, unsigned destination);
    void setBlendFunc(BlendFunc blend) { setBlendFunc(blend.src, blend.dst); }

    void bindTexture2D(unsigned texture) { bindTexture2DN(0, texture); }
    void bindTexture2DN(unsigned unit, unsigned texture);
    void deleteTexture(unsigned texture);

    // Enables exactly the standard attribute slots named by the flags.
    void enableVertexAttribs(unsigned flags);

private:
    GLStateCache() { invalidate(); }

    static constexpr unsigned kUnknown = 0xFFFFFFFFu;
    unsigned m_program = kUnknown;
    unsigned m_blendSource = kUnknown;
    unsigned m_blendDestination = kUnknown;
    int m_blendEnabled = -1;
    unsigned m_activeUnit = kUnknown;
    std::array<unsigned, kMaxTextureUnits> m_textures{};
    unsigned m_attribFlags = 0;
    bool m_attribFlagsKnown = false;
};

} // namespace engine
