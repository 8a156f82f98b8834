/*
 * Decides for one textured quad whether it can be skipped, drawn without blending or must be
 * blended, and trims or splits it so that less of it is blended. Texture coordinates are first
 * scaled to texels, the unit in which TextureCoverage is asked. planQuad comes first and may
 * rewrite the quad in place; splitOpaqueRows then takes a quad that still has to be blended. Both
 * use axesOf to learn how the texture runs along the sides, and sideRange and at to turn a texel
 * range into new corners. Nothing is kept between calls.
 */
#include "engine/render/QuadCulling.h"

#include "engine/render/TextureCoverage.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Uv {
    float u, v;
};

Uv texel(const Tex2F& t, float wide, float high) { return {t.u * wide, t.v * high}; }

bool near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

// Tests br = tr + bl - tl for positions and texture coordinates: tl (0, 10), tr (20, 10) and bl
// (0, 0) need br (20, 0). Only then do the corners made by at() agree with what the quad's two
// triangles interpolate.
bool isParallelogram(const V3F_C4B_T2F_Quad& q)
{
    const Vec3 &tl = q.tl.vertices, &tr = q.tr.vertices, &bl = q.bl.vertices, &br = q.br.vertices;
    float extent = std::max({std::fabs(tr.x - tl.x), std::fabs(tr.y - tl.y), std::fabs(bl.x - tl.x),
                             std::fabs(bl.y - tl.y), 1.0f});
    // Rounding errors grow with the quad's size: a side of 500 units allows 0.005. The floor of 1
    // in extent keeps tiny quads from needing near-exact equality.
    float tolerance = extent * 1e-5f;
    return near(br.x, tr.x + bl.x - tl.x, tolerance) && near(br.y, tr.y + bl.y - tl.y, tolerance)
           && near(br.z, tr.z + bl.z - tl.z, tolerance)
           && near(q.br.texCoords.u, q.tr.texCoords.u + q.bl.texCoords.u - q.tl.texCoords.u, 1e-6f)
           && near(q.br.texCoords.v, q.tr.texCoords.v + q.bl.texCoords.v - q.tl.texCoords.v, 1e-6f);
}

bool oneColour(const V3F_C4B_T2F_Quad& q)
{
    return q.tl.colors == q.tr.colors && q.tl.colors == q.bl.colors && q.tl.colors == q.br.colors;
}

bool opaqueColour(const V3F_C4B_T2F_Quad& q)
{
    return q.tl.colors.a == 255 && q.tr.colors.a == 255 && q.bl.colors.a == 255 && q.br.colors.a == 255;
}

// The parameter range [from, to] of one side, where the texel coordinate
// runs from c0 (at 0) to c1 (at 1), that covers [lo, hi].
void sideRange(float c0, float c1, float lo, float hi, float& from, float& to)
{
    // With c0 = 10, c1 = 50, lo = 20 and hi = 40 this gives 0.25 and 0.75. A mirrored side, c0 =
    // 50 and c1 = 10, gives them swapped, which min and max put right. c0 and c1 must differ;
    // axesOf has checked that.
    float a = (lo - c0) / (c1 - c0);
    float b = (hi - c0) / (c1 - c0);
    from = std::clamp(std::min(a, b), 0.0f, 1.0f);
    to = std::clamp(std::max(a, b), 0.0f, 1.0f);
}

// The point at (s, t) of the quad, s along tl -> tr and t along tl -> bl;
// the corners come out exactly as they were.
V3F_C4B_T2F at(const V3F_C4B_T2F_Quad& q, float s, float t)
{
    auto mix = [&](float tl, float tr, float bl, float br) {
        return (1 - s) * (1 - t) * tl + s * (1 - t) * tr + (1 - s) * t * bl + s * t * br;
    };
    // The colour comes from tl alone, so callers first make sure that the quad has one colour.
    V3F_C4B_T2F v = q.tl;
    v.vertices = {mix(q.tl.vertices.x, q.tr.vertices.x, q.bl.vertices.x, q.br.vertices.x),
                  mix(q.tl.vertices.y, q.tr.vertices.y, q.bl.vertices.y, q.br.vertices.y),
                  mix(q.tl.vertices.z, q.tr.vertices.z, q.bl.vertices.z, q.br.vertices.z)};
    v.texCoords = {mix(q.tl.texCoords.u, q.tr.texCoords.u, q.bl.texCoords.u, q.br.texCoords.u),
                   mix(q.tl.texCoords.v, q.tr.texCoords.v, q.bl.texCoords.v, q.br.texCoords.v)};
    return v;
}

// How the texture runs along the quad's sides: u along tl -> tr and v along
// tl -> bl, or (a frame turned in its atlas) v along tl -> tr and u down.
enum class Axes { Across, Turned, Neither };

Axes axesOf(const V3F_C4B_T2F_Quad& q, float wide, float high)
{
    Uv tl = texel(q.tl.texCoords, wide, high), tr = texel(q.tr.texCoords, wide, high);
    Uv bl = texel(q.bl.texCoords, wide, high);
    // A thousandth of a texel. A quad whose texture has no extent along a side counts as Neither,
    // which keeps sideRange from dividing by zero.
    const float tolerance = 1e-3f;
    if (near(tr.v, tl.v, tolerance) && near(bl.u, tl.u, tolerance) && !near(tr.u, tl.u, tolerance)
        && !near(bl.v, tl.v, tolerance))
        return Axes::Across;
    if (near(tr.u, tl.u, tolerance) && near(bl.v, tl.v, tolerance) && !near(tr.v, tl.v, tolerance)
        && !near(bl.u, tl.u, tolerance))
        return Axes::Turned;
    return Axes::Neither;
}

// Cuts the quad to the texel rectangle keep (inside its own); false when
// the quad's texture does not run along its sides.
bool cut(V3F_C4B_T2F_Quad& q, const Rect& keep, float wide, float high)
{
    Uv tl = texel(q.tl.texCoords, wide, high), tr = texel(q.tr.texCoords, wide, high);
    Uv bl = texel(q.bl.texCoords, wide, high);
    float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
    switch (axesOf(q, wide, high)) {
    case Axes::Across:
        // For tl.u = 0, tr.u = 64 and a keep from 16 to 48, s runs from 0.25 to 0.75.
        sideRange(tl.u, tr.u, keep.getMinX(), keep.getMaxX(), s0, s1);
        sideRange(tl.v, bl.v, keep.getMinY(), keep.getMaxY(), t0, t1);
        break;
    case Axes::Turned:
        sideRange(tl.v, tr.v, keep.getMinY(), keep.getMaxY(), s0, s1);
        sideRange(tl.u, bl.u, keep.getMinX(), keep.getMaxX(), t0, t1);
        break;
    case Axes::Neither: return false;
    }
    // With nothing to trim the quad keeps its exact bytes, which QuadRenderer compares to count
    // cuts.
    if (s0 == 0 && s1 == 1 && t0 == 0 && t1 == 1)
        return true;
    // Corners in the order tl, bl, tr, br, built apart because at() still reads the old q.
    V3F_C4B_T2F_Quad cutQuad{at(q, s0, t0), at(q, s0, t1), at(q, s1, t0), at(q, s1, t1)};
    q = cutQuad;
    return true;
}

Rect texelBounds(const V3F_C4B_T2F_Quad& q, float wide, float high)
{
    Uv c[] = {texel(q.tl.texCoords, wide, high), texel(q.tr.texCoords, wide, high),
              texel(q.bl.texCoords, wide, high), texel(q.br.texCoords, wide, high)};
    // A mirrored or turned quad has its corners in another order: u from 0.5 down to 0.25 in a
    // texture 256 wide gives minU 64 and a width of 64.
    float minU = c[0].u, maxU = c[0].u, minV = c[0].v, maxV = c[0].v;
    for (const Uv& p : c) {
        minU = std::min(minU, p.u);
        maxU = std::max(maxU, p.u);
        minV = std::min(minV, p.v);
        maxV = std::max(maxV, p.v);
    }
    return Rect(minU, minV, maxU - minU, maxV - minV);
}

} // namespace

QuadFate planQuad(V3F_C4B_T2F_Quad& quad, const TextureCoverage& coverage, float texelsWide, float texelsHigh)
{
    if (!coverage.isKnown())
        return QuadFate::Blend;
    Rect bounds = texelBounds(quad, texelsWide, texelsHigh);
    // This needs no particular shape or colour, as interpolated coordinates stay within the bounds
    // of the corners.
    if (coverage.isEmpty(bounds))
        return QuadFate::Skip;
    if (oneColour(quad) && isParallelogram(quad)) {
        Rect ink = coverage.inkWithin(bounds);
        // The bounds are measured again after a cut, so a solid picture inside an empty margin can
        // still come out Opaque below.
        if (ink != bounds && cut(quad, ink, texelsWide, texelsHigh))
            bounds = texelBounds(quad, texelsWide, texelsHigh);
    }
    return opaqueColour(quad) && coverage.isOpaque(bounds) ? QuadFate::Opaque : QuadFate::Blend;
}

std::size_t splitOpaqueRows(const V3F_C4B_T2F_Quad& quad, const TextureCoverage& coverage, float texelsWide,
                            float texelsHigh, QuadPiece (&pieces)[3])
{
    // Narrower bands would cost more in edges than they save.
    constexpr float kMinRows = 8;
    if (!coverage.isKnown() || !opaqueColour(quad) || !oneColour(quad) || !isParallelogram(quad))
        return 0;
    const Axes axes = axesOf(quad, texelsWide, texelsHigh);
    if (axes == Axes::Neither)
        return 0;
    Rect bounds = texelBounds(quad, texelsWide, texelsHigh);
    float top = 0, bottom = 0;
    if (!coverage.opaqueRows(bounds, top, bottom) || bottom - top < kMinRows)
        return 0;
    // The band's place along the side the texture's rows run down.
    Uv tl = texel(quad.tl.texCoords, texelsWide, texelsHigh);
    Uv far = texel(axes == Axes::Across ? quad.bl.texCoords : quad.tr.texCoords, texelsWide, texelsHigh);
    float from = 0, to = 0;
    // Rows 16 to 48 of a quad that reads rows 0 to 64 give from = 0.25 and to = 0.75.
    sideRange(tl.v, far.v, top, bottom, from, to);
    const float cuts[] = {0, from, to, 1};
    const QuadFate fates[] = {QuadFate::Blend, QuadFate::Opaque, QuadFate::Blend};
    std::size_t count = 0;
    for (int k = 0; k < 3; ++k) {
        float a = cuts[k], b = cuts[k + 1];
        // A band that starts or ends at the quad's own edge leaves an empty part there, which is
        // dropped: cuts of 0, 0, 0.5, 1 give two pieces.
        if (b <= a)
            continue;
        V3F_C4B_T2F_Quad& piece = pieces[count].quad;
        if (axes == Axes::Across)
            piece = {at(quad, 0, a), at(quad, 0, b), at(quad, 1, a), at(quad, 1, b)};
        else
            piece = {at(quad, a, 0), at(quad, a, 1), at(quad, b, 0), at(quad, b, 1)};
        pieces[count++].fate = fates[k];
    }
    return count;
}

} // namespace engine
