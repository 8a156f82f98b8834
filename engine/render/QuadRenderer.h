#pragma once

#include "engine/base/Color.h"
#include "engine/render/VertexTypes.h"

#include <cstddef>

namespace engine {

class GLProgram;
class Texture2D;

// Draws textured, coloured quads, streamed through VertexStream: what
// sprites and sprite batches use. The program's standard matrices come from the
// MatrixStack; a program without a_color or a_texCoord just skips that array.
class QuadRenderer {
public:
    static QuadRenderer& getInstance();

    // texture may be null (texture 0 is bound).
    void drawQuads(const V3F_C4B_T2F_Quad* quads, std::size_t count, GLProgram* program, Texture2D* texture,
                   BlendFunc blend);

    // A quad covering rect with the texture's full picture (top row at the
    // top) in the given colour.
    static V3F_C4B_T2F_Quad makeQuad(float x, float y, float width, float height, Color4B color);

private:
    QuadRenderer() = default;
};

} // namespace engine
