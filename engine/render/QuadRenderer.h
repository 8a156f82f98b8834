#pragma once

#include "engine/base/Color.h"
#include "engine/render/VertexTypes.h"

#include <cstddef>
#include <vector>

namespace engine {

class GLProgram;
class Texture2D;
enum class QuadFate;

// Draws textured, coloured quads, streamed through VertexStream: what
// sprites and sprite batches use. The program's standard matrices come from the
// MatrixStack; a program without a_color or a_texCoord just skips that array.
class QuadRenderer {
public:
    static QuadRenderer& getInstance();

    // texture may be null (texture 0 is bound). With a built-in texture
    // program and alpha blending, the parts of quads that read only empty
    // texels are left out and opaque parts are drawn without blending: the
    // pixels come out the same.
    void drawQuads(const V3F_C4B_T2F_Quad* quads, std::size_t count, GLProgram* program, Texture2D* texture,
                   BlendFunc blend);

    // While a stencil is drawn every rasterised fragment counts, whatever
    // its colour: quads are then drawn whole. Calls nest.
    void beginStencil() { ++m_stencilDepth; }
    void endStencil() { --m_stencilDepth; }

    // Quads left out, cut down and drawn unblended since the last reset.
    struct CullCounts {
        std::size_t skipped = 0, cut = 0, opaque = 0;
    };
    const CullCounts& getCullCounts() const { return m_counts; }
    void resetCullCounts() { m_counts = {}; }

    // A quad covering rect with the texture's full picture (top row at the
    // top) in the given colour.
    static V3F_C4B_T2F_Quad makeQuad(float x, float y, float width, float height, Color4B color);

private:
    QuadRenderer() = default;
    void issue(const V3F_C4B_T2F_Quad* quads, std::size_t count, GLProgram* program, Texture2D* texture,
               BlendFunc blend);
    bool mayCull(const GLProgram& program, const Texture2D* texture, BlendFunc blend) const;

    int m_stencilDepth = 0;
    CullCounts m_counts;
    std::vector<V3F_C4B_T2F_Quad> m_planned;
    std::vector<QuadFate> m_fates;
};

} // namespace engine
