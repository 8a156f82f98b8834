// Which parts of quads drawing may leave out or draw without blending: the
// answers must hold for every texel a linear filter reads.
#include "engine/render/QuadCulling.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/TextureCoverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kWide = 64;
constexpr int kHigh = 32;

// A 64 x 32 picture: empty but for a mixed patch at texels [16, 24) x [8, 16)
// and an opaque band at x 48 and on; one texel of the band is half opaque.
TextureCoverage picture()
{
    return TextureCoverage::build(kWide, kHigh, [](int x, int y) -> std::uint8_t {
        if (x >= 48)
            return x == 60 && y == 20 ? TextureCoverage::kMixed : TextureCoverage::kOpaque;
        if (x >= 16 && x < 24 && y >= 8 && y < 16)
            return TextureCoverage::kMixed;
        return TextureCoverage::kEmpty;
    });
}

struct RectCase {
    std::string name;
    Rect texels;
    bool empty;
    bool opaque;
};

class CoverageTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(CoverageTest, AnswersForEveryTexelAFilterReads)
{
    const RectCase& c = GetParam();
    TextureCoverage coverage = picture();
    EXPECT_EQ(coverage.isEmpty(c.texels), c.empty);
    EXPECT_EQ(coverage.isOpaque(c.texels), c.opaque);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Rects, CoverageTest,
    ::testing::Values(
        // u = 15.4 reads texels 14 and 15; u = 15.6 reads 15 and 16.
        RectCase{"StopsHalfATexelShortOfInk", Rect(0, 0, 15.4f, 32), true, false},
        RectCase{"ReachesInkAcrossTheEdge", Rect(0, 0, 15.6f, 32), false, false},
        RectCase{"UnderTheInk", Rect(18, 10, 2, 2), false, false},
        RectCase{"InsideTheBand", Rect(49, 0, 6, 32), false, true},
        // 48.2 reads texel 47, which is empty.
        RectCase{"FilterReachesPastTheBand", Rect(48.2f, 0, 10, 10), false, false},
        RectCase{"HalfOpaqueTexelInTheBand", Rect(56, 16, 8, 8), false, false},
        // Outside the texture the clamp reads the edge texels.
        RectCase{"PastTheOpaqueEdge", Rect(70, 0, 10, 10), false, true},
        RectCase{"PastTheEmptyEdge", Rect(-20, 0, 10, 10), true, false},
        RectCase{"NotANumber", Rect(kNaN, 0, 10, 10), false, false}),
    [](const ::testing::TestParamInfo<RectCase>& param) { return param.param.name; });

TEST(TextureCoverage, InkIsCutToItsBlocksWithATexelToSpare)
{
    TextureCoverage ink = TextureCoverage::build(kWide, kHigh, [](int x, int y) -> std::uint8_t {
        return x >= 16 && x < 24 && y >= 8 && y < 16 ? TextureCoverage::kMixed : TextureCoverage::kEmpty;
    });
    EXPECT_EQ(ink.inkWithin(Rect(0, 0, kWide, kHigh)), Rect(15, 7, 10, 10));
    // Nothing is cut from a rectangle inside the kept part.
    EXPECT_EQ(ink.inkWithin(Rect(17, 9, 4, 4)), Rect(17, 9, 4, 4));
    EXPECT_EQ(ink.inkWithin(Rect(0, 0, 10, kHigh)).size, Size());
    // Ink in the texture's first and last blocks reaches past its edges.
    TextureCoverage edges = TextureCoverage::build(kWide, kHigh, [](int x, int) -> std::uint8_t {
        return x < 2 || x >= kWide - 2 ? TextureCoverage::kMixed : TextureCoverage::kEmpty;
    });
    EXPECT_EQ(edges.inkWithin(Rect(-5, 0, kWide + 10, kHigh)), Rect(-5, 0, kWide + 10, kHigh));
    EXPECT_FALSE(TextureCoverage().isKnown());
    EXPECT_EQ(TextureCoverage().inkWithin(Rect(1, 2, 3, 4)), Rect(1, 2, 3, 4));
}

// A quad of the whole 64 x 32 picture, drawn 1:1 with its top-left corner at
// (100, 232), y up.
V3F_C4B_T2F_Quad wholePicture(Color4B color = Color4B(255, 255, 255, 255))
{
    V3F_C4B_T2F_Quad q;
    q.tl = {{100, 232, 0}, color, {0, 0}};
    q.bl = {{100, 200, 0}, color, {0, 1}};
    q.tr = {{164, 232, 0}, color, {1, 0}};
    q.br = {{164, 200, 0}, color, {1, 1}};
    return q;
}

TextureCoverage patchOnly()
{
    return TextureCoverage::build(kWide, kHigh, [](int x, int y) -> std::uint8_t {
        return x >= 16 && x < 24 && y >= 8 && y < 16 ? TextureCoverage::kOpaque : TextureCoverage::kEmpty;
    });
}

// Texel coordinate at a position of a 1:1 quad, and the other way round.
void expectTexelsStayPut(const V3F_C4B_T2F& v)
{
    EXPECT_NEAR(v.vertices.x, 100 + v.texCoords.u * kWide, 1e-3);
    EXPECT_NEAR(v.vertices.y, 232 - v.texCoords.v * kHigh, 1e-3);
}

TEST(PlanQuad, CutsAQuadToItsInkAndKeepsEachPixelsTexel)
{
    V3F_C4B_T2F_Quad q = wholePicture();
    EXPECT_EQ(planQuad(q, patchOnly(), kWide, kHigh), QuadFate::Blend);
    EXPECT_NEAR(q.tl.vertices.x, 115, 1e-3);
    EXPECT_NEAR(q.tl.vertices.y, 225, 1e-3);
    EXPECT_NEAR(q.br.vertices.x, 125, 1e-3);
    EXPECT_NEAR(q.br.vertices.y, 215, 1e-3);
    for (const V3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br})
        expectTexelsStayPut(*v);
}

TEST(PlanQuad, CutsAFrameTurnedInItsAtlas)
{
    // u runs down the quad and v across it.
    V3F_C4B_T2F_Quad q = wholePicture();
    q.tl.texCoords = {0, 1};
    q.tr.texCoords = {0, 0};
    q.bl.texCoords = {1, 1};
    q.br.texCoords = {1, 0};
    EXPECT_EQ(planQuad(q, patchOnly(), kWide, kHigh), QuadFate::Blend);
    // The kept v range [7, 17] of 32 lies from 15/32 to 25/32 along tl -> tr.
    EXPECT_NEAR(q.tl.vertices.x, 100 + 64.0f * 15 / 32, 1e-3);
    EXPECT_NEAR(q.tr.vertices.x, 100 + 64.0f * 25 / 32, 1e-3);
    EXPECT_NEAR(q.tl.texCoords.v, 17.0f / 32, 1e-6);
    EXPECT_NEAR(q.tl.texCoords.u, 15.0f / 64, 1e-6);
}

TEST(PlanQuad, LeavesWholeWhatItCannotCutExactly)
{
    struct Case {
        const char* name;
        V3F_C4B_T2F_Quad quad;
    };
    V3F_C4B_T2F_Quad shaded = wholePicture();
    shaded.br.colors = Color4B(255, 0, 0, 255);
    V3F_C4B_T2F_Quad skewed = wholePicture();
    skewed.br.vertices.x += 5;
    V3F_C4B_T2F_Quad sheared = wholePicture();
    sheared.tr.texCoords.v = 0.2f;
    sheared.br.texCoords.v = 1.2f;
    for (const Case& c : {Case{"colours differ at the corners", shaded}, Case{"not a parallelogram", skewed},
                          Case{"texture across the sides", sheared}}) {
        V3F_C4B_T2F_Quad q = c.quad;
        EXPECT_EQ(planQuad(q, patchOnly(), kWide, kHigh), QuadFate::Blend) << c.name;
        EXPECT_EQ(q.tl.vertices.x, c.quad.tl.vertices.x) << c.name;
        EXPECT_EQ(q.br.vertices.y, c.quad.br.vertices.y) << c.name;
    }
}

TEST(PlanQuad, SkipsEmptyQuadsAndDrawsOpaqueOnesUnblended)
{
    V3F_C4B_T2F_Quad q = wholePicture();
    q.tr.texCoords.u = q.br.texCoords.u = 10.0f / kWide;
    EXPECT_EQ(planQuad(q, patchOnly(), kWide, kHigh), QuadFate::Skip);

    // The patch's inner texels, read 1:1.
    auto inner = [](Color4B color) {
        V3F_C4B_T2F_Quad p = wholePicture(color);
        p.tl.texCoords = p.bl.texCoords = Tex2F{17.0f / kWide, 0};
        p.tr.texCoords = p.br.texCoords = Tex2F{23.0f / kWide, 0};
        p.tl.texCoords.v = p.tr.texCoords.v = 9.0f / kHigh;
        p.bl.texCoords.v = p.br.texCoords.v = 15.0f / kHigh;
        return p;
    };
    V3F_C4B_T2F_Quad opaque = inner(Color4B(255, 255, 255, 255));
    EXPECT_EQ(planQuad(opaque, patchOnly(), kWide, kHigh), QuadFate::Opaque);
    V3F_C4B_T2F_Quad faded = inner(Color4B(255, 255, 255, 254));
    EXPECT_EQ(planQuad(faded, patchOnly(), kWide, kHigh), QuadFate::Blend);
    // Nothing known, nothing changed.
    V3F_C4B_T2F_Quad unknown = wholePicture();
    EXPECT_EQ(planQuad(unknown, TextureCoverage(), kWide, kHigh), QuadFate::Blend);
}

// 64 x 32: rows 0-7 half opaque, rows 8-23 opaque, rows 24-31 empty.
TextureCoverage banded()
{
    return TextureCoverage::build(kWide, kHigh, [](int, int y) -> std::uint8_t {
        return y < 8 ? TextureCoverage::kMixed : y < 24 ? TextureCoverage::kOpaque : TextureCoverage::kEmpty;
    });
}

TEST(TextureCoverage, OpaqueRowsKeepAFilterInsideThem)
{
    float top = 0, bottom = 0;
    ASSERT_TRUE(banded().opaqueRows(Rect(0, 0, kWide, kHigh), top, bottom));
    EXPECT_EQ(top, 9);
    EXPECT_EQ(bottom, 23);
    // A single half-opaque texel in a row breaks the run there.
    TextureCoverage dotted = TextureCoverage::build(kWide, kHigh, [](int x, int y) -> std::uint8_t {
        return x == 40 && y == 12 ? TextureCoverage::kMixed : TextureCoverage::kOpaque;
    });
    ASSERT_TRUE(dotted.opaqueRows(Rect(0, 0, kWide, kHigh), top, bottom));
    EXPECT_EQ(top, 17);
    EXPECT_EQ(bottom, kHigh);
    // Left of the dot the rows are whole again.
    ASSERT_TRUE(dotted.opaqueRows(Rect(0, 0, 30, kHigh), top, bottom));
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, kHigh);
    EXPECT_FALSE(picture().opaqueRows(Rect(0, 0, 40, kHigh), top, bottom));
}

TEST(PlanQuad, SplitsOffTheOpaqueRowsAlongSharedEdges)
{
    QuadPiece pieces[3];
    V3F_C4B_T2F_Quad whole = wholePicture();
    ASSERT_EQ(splitOpaqueRows(whole, banded(), kWide, kHigh, pieces), 3u);
    EXPECT_EQ(pieces[0].fate, QuadFate::Blend);
    EXPECT_EQ(pieces[1].fate, QuadFate::Opaque);
    EXPECT_EQ(pieces[2].fate, QuadFate::Blend);
    // Rows 9 to 23 of the 1:1 quad whose top is at y 232.
    EXPECT_NEAR(pieces[1].quad.tl.vertices.y, 223, 1e-3);
    EXPECT_NEAR(pieces[1].quad.bl.vertices.y, 209, 1e-3);
    for (int k = 0; k < 2; ++k) {
        // Bit for bit, so that no pixel on the seam is drawn twice or missed.
        EXPECT_EQ(std::memcmp(&pieces[k].quad.bl, &pieces[k + 1].quad.tl, sizeof(V3F_C4B_T2F)), 0);
        EXPECT_EQ(std::memcmp(&pieces[k].quad.br, &pieces[k + 1].quad.tr, sizeof(V3F_C4B_T2F)), 0);
    }
    for (const QuadPiece& piece : pieces)
        for (const V3F_C4B_T2F* v : {&piece.quad.tl, &piece.quad.bl, &piece.quad.tr, &piece.quad.br})
            expectTexelsStayPut(*v);
    EXPECT_EQ(std::memcmp(&pieces[0].quad.tl, &whole.tl, sizeof(V3F_C4B_T2F)), 0);
    EXPECT_EQ(std::memcmp(&pieces[2].quad.br, &whole.br, sizeof(V3F_C4B_T2F)), 0);

    // Nothing to split off: a faded colour, too few rows, no band at all.
    V3F_C4B_T2F_Quad faded = wholePicture(Color4B(255, 255, 255, 200));
    EXPECT_EQ(splitOpaqueRows(faded, banded(), kWide, kHigh, pieces), 0u);
    V3F_C4B_T2F_Quad thin = wholePicture();
    thin.tl.texCoords.v = thin.tr.texCoords.v = 12.0f / kHigh;
    thin.bl.texCoords.v = thin.br.texCoords.v = 18.0f / kHigh;
    EXPECT_EQ(splitOpaqueRows(thin, banded(), kWide, kHigh, pieces), 0u);
    EXPECT_EQ(splitOpaqueRows(wholePicture(), patchOnly(), kWide, kHigh, pieces), 0u);
}

} // namespace
