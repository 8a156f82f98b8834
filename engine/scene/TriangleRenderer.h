#pragma once

#include "engine/base/Color.h"
#include "engine/render/VertexTypes.h"

#include <cstddef>

namespace engine {

class GLProgram;
class Texture2D;

// Draws V3F_C4B_T2F vertices, streamed through VertexStream, as triangles, a strip or a
// fan, through the current matrices: the drawing of progress timers and
// draw nodes, which are no quads.
class TriangleRenderer {
public:
    enum class Mode { Triangles, Strip, Fan };

    // texture may be null (texture 0 is bound).
    static void draw(Mode mode, const V3F_C4B_T2F* vertices, std::size_t count, GLProgram* program,
                     Texture2D* texture, BlendFunc blend);
};

} // namespace engine
