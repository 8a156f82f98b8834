#pragma once

#include "engine/render/VertexTypes.h"

#include <cstddef>

namespace engine {

class TextureCoverage;

// How a quad of a texture is to be drawn, given where its texture is empty
// or opaque and that the program and blending make an empty texel leave the
// pixel as it was: not at all, blended, or without blending (every texel it
// reads opaque and its colour opaque).
enum class QuadFate { Skip, Blend, Opaque };

// May cut the quad down to the part whose pixels can change, first: when the
// quad is a parallelogram in one colour whose texture runs along its sides,
// so that each pixel left keeps the texture coordinate it had.
QuadFate planQuad(V3F_C4B_T2F_Quad& quad, const TextureCoverage& coverage, float texelsWide, float texelsHigh);

// A blended quad in an opaque colour split across its texture's rows into
// the part above a band of rows where it reads only opaque texels, the band
// (to be drawn unblended) and the part below; the parts share their edges
// exactly. Returns how many pieces (0: no band worth drawing apart).
struct QuadPiece {
    V3F_C4B_T2F_Quad quad;
    QuadFate fate;
};
std::size_t splitOpaqueRows(const V3F_C4B_T2F_Quad& quad, const TextureCoverage& coverage, float texelsWide,
                            float texelsHigh, QuadPiece (&pieces)[3]);

} // namespace engine
