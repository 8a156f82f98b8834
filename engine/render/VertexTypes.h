#pragma once

#include "engine/base/Color.h"
#include "engine/base/Mat4.h"

namespace engine {

struct Tex2F {
    float u = 0;
    float v = 0;
};

// One vertex of a sprite: position, colour, texture coordinate (24 bytes).
struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// A sprite's quad; drawn as the triangles (tl, bl, tr) and (tr, bl, br).
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

static_assert(sizeof(V3F_C4B_T2F) == 24, "vertex layout must stay packed");

} // namespace engine
