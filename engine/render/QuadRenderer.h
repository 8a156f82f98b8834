#pragma once

#include "engine/base/Color.h"
#include "engine/base/Mat4.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Texture2D.h"
#include "engine/render/VertexTypes.h"

#include <cstddef>
#include <vector>

namespace engine {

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

    // Within a frame on the window, quads of the built-in texture programs
    // are held back and drawn when something else draws or the frame is
    // read or shown: the opaque ones first, nearest first, with depths by
    // their order, and then the blended ones in order, tested against those
    // depths. Pixels that a later opaque quad covers are then never shaded,
    // and every pixel comes out as drawn in order. The frame's drawing starts
    // with beginFrame() once depth is cleared; flush() draws what is held,
    // and is called by whatever else touches GL state or pixels.
    void beginFrame();
    void endFrame();
    void flush();

    // Quads left out, cut down, drawn unblended and split into blended and
    // unblended parts, and draws held back, since the last reset.
    struct CullCounts {
        std::size_t skipped = 0, cut = 0, opaque = 0, split = 0, held = 0;
    };
    const CullCounts& getCullCounts() const { return m_counts; }
    void resetCullCounts() { m_counts = {}; }

    // A quad covering rect with the texture's full picture (top row at the
    // top) in the given colour.
    static V3F_C4B_T2F_Quad makeQuad(float x, float y, float width, float height, Color4B color);

private:
    QuadRenderer() = default;
    void issue(const V3F_C4B_T2F_Quad* quads, std::size_t count, GLProgram* program, Texture2D* texture,
               BlendFunc blend, bool matricesFromStack = true);
    bool mayCull(const GLProgram& program, const Texture2D* texture, BlendFunc blend) const;
    bool mayHold(const GLProgram& program, const V3F_C4B_T2F_Quad* quads, std::size_t count, const Mat4& mvp) const;
    void hold(const V3F_C4B_T2F_Quad* quads, std::size_t count, GLProgram* program, Texture2D* texture,
              BlendFunc blend, bool opaque, const Mat4& mvp);
    void drawHeld(std::size_t index);

    struct Held {
        RefPtr<GLProgram> program;
        RefPtr<Texture2D> texture;
        BlendFunc blend;
        bool opaque = false;
        Mat4 mvp; // with the depth of its place in the frame
        float left = 0, bottom = 0, right = 0, top = 0; // in normalised device coordinates
        bool scissor = false;
        int scissorBox[4] = {};
        std::size_t first = 0, count = 0;
    };
    static bool overlap(const Held& a, const Held& b);

    int m_stencilDepth = 0;
    CullCounts m_counts;
    std::vector<V3F_C4B_T2F_Quad> m_planned;
    std::vector<QuadFate> m_fates;
    std::vector<Held> m_held;
    std::vector<V3F_C4B_T2F_Quad> m_heldQuads;
    std::vector<char> m_hidden, m_hides;
    bool m_inFrame = false;
    bool m_flushing = false;
    int m_windowFramebuffer = 0;
    int m_windowViewport[4] = {};
    unsigned m_depthIndex = 0;
};

} // namespace engine
