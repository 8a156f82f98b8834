/*
 * Answers what a filter can read in a rectangle of a texture, from the kinds stored for each
 * block. Each query turns the rectangle into a range of blocks through blocksRead and then scans
 * that range. Where nothing is known, or the rectangle is not finite, the answer is the cautious
 * one: the whole rectangle counts as ink, and the yes-or-no queries return false.
 */
#include "engine/render/TextureCoverage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// A linear filter at coordinate u reads texels floor(u - 0.5) and the one
// after; nearest reads floor(u), one of the two.
int firstTexelRead(float u) { return static_cast<int>(std::floor(u - 0.5f)); }
// A rectangle ending at 8 already touches the second block: floor(7.5) + 1 = 8.
int lastTexelRead(float u) { return static_cast<int>(std::floor(u - 0.5f)) + 1; }

bool isFinite(const Rect& r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width)
           && std::isfinite(r.size.height);
}

// Far enough outside any texture that the float-to-int steps cannot overflow.
constexpr float kFar = 1 << 24;

float clampFar(float v) { return std::clamp(v, -kFar, kFar); }

} // namespace

bool TextureCoverage::blocksRead(const Rect& texels, BlockRange& range) const
{
    if (!isKnown() || !isFinite(texels))
        return false;
    // Clamping matches sampling with clamped edges and keeps the indices inside m_blocks: a
    // rectangle wholly outside the texture gets the blocks along its nearest edge.
    auto texelX = [this](int x) { return std::clamp(x, 0, m_texelsWide - 1); };
    auto texelY = [this](int y) { return std::clamp(y, 0, m_texelsHigh - 1); };
    range.x0 = texelX(firstTexelRead(clampFar(texels.getMinX()))) / kBlock;
    range.x1 = texelX(lastTexelRead(clampFar(texels.getMaxX()))) / kBlock;
    range.y0 = texelY(firstTexelRead(clampFar(texels.getMinY()))) / kBlock;
    range.y1 = texelY(lastTexelRead(clampFar(texels.getMaxY()))) / kBlock;
    return true;
}

Rect TextureCoverage::inkWithin(const Rect& texels) const
{
    BlockRange range{};
    if (!blocksRead(texels, range))
        return texels;
    // The bounds start inverted, so the first ink block sets all four, and inkX1 stays -1 when
    // every block is empty.
    int inkX0 = range.x1 + 1, inkY0 = range.y1 + 1, inkX1 = -1, inkY1 = -1;
    for (int by = range.y0; by <= range.y1; ++by)
        for (int bx = range.x0; bx <= range.x1; ++bx)
            if (block(bx, by) != kEmpty) {
                inkX0 = std::min(inkX0, bx);
                inkX1 = std::max(inkX1, bx);
                inkY0 = std::min(inkY0, by);
                inkY1 = std::max(inkY1, by);
            }
    if (inkX1 < 0)
        return Rect(texels.origin, Size());

    // Coordinates whose filter reaches an ink texel, with a texel to spare;
    // past the texture's edges the clamp reads the edge texels.
    constexpr float inf = std::numeric_limits<float>::infinity();
    // With ink in block column 1 alone of a texture 32 wide, left is 8 - 1 = 7 and right is 16 + 1
    // = 17. At 7 the filter reads texels 6 and 7, still short of the ink.
    float left = inkX0 == 0 ? -inf : static_cast<float>(inkX0 * kBlock) - 1;
    float top = inkY0 == 0 ? -inf : static_cast<float>(inkY0 * kBlock) - 1;
    float right = (inkX1 + 1) * kBlock >= m_texelsWide ? inf : static_cast<float>((inkX1 + 1) * kBlock) + 1;
    float bottom = (inkY1 + 1) * kBlock >= m_texelsHigh ? inf : static_cast<float>((inkY1 + 1) * kBlock) + 1;
    left = std::max(left, texels.getMinX());
    top = std::max(top, texels.getMinY());
    right = std::min(right, texels.getMaxX());
    bottom = std::min(bottom, texels.getMaxY());
    return Rect(left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top));
}

// A mixed block fails either test even if the texels read in it would pass, so false means not
// proven.
bool TextureCoverage::allBlocksAre(const Rect& texels, std::uint8_t kind) const
{
    BlockRange range{};
    if (!blocksRead(texels, range))
        return false;
    for (int by = range.y0; by <= range.y1; ++by)
        for (int bx = range.x0; bx <= range.x1; ++bx)
            if (block(bx, by) != kind)
                return false;
    return true;
}

bool TextureCoverage::isEmpty(const Rect& texels) const { return allBlocksAre(texels, kEmpty); }

bool TextureCoverage::isOpaque(const Rect& texels) const { return allBlocksAre(texels, kOpaque); }

bool TextureCoverage::opaqueRows(const Rect& texels, float& top, float& bottom) const
{
    BlockRange range{};
    if (!blocksRead(texels, range))
        return false;
    int bestFirst = 0, bestEnd = 0; // block rows [first, end)
    // The loop runs one row past the range; that extra row counts as not opaque and closes a run
    // that reaches the last row.
    for (int by = range.y0, runFirst = range.y0; by <= range.y1 + 1; ++by) {
        bool opaque = by <= range.y1;
        for (int bx = range.x0; opaque && bx <= range.x1; ++bx)
            opaque = block(bx, by) == kOpaque;
        if (opaque)
            continue;
        // The comparison is strict, so the first of two equal runs is kept: [2, 4) wins over [5,
        // 7).
        if (by - runFirst > bestEnd - bestFirst) {
            bestFirst = runFirst;
            bestEnd = by;
        }
        runFirst = by + 1;
    }
    if (bestEnd == bestFirst)
        return false;
    // Coordinates whose filter stays inside those rows, a texel to spare;
    // past the texture's edges the clamp reads the edge rows.
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Block rows [1, 3) of a texture 64 high give 8 + 1 = 9 to 24 - 1 = 23; at 23 the filter reads
    // rows 22 and 23, both inside.
    float from = bestFirst == 0 ? -inf : static_cast<float>(bestFirst * kBlock) + 1;
    float to = bestEnd * kBlock >= m_texelsHigh ? inf : static_cast<float>(bestEnd * kBlock) - 1;
    top = std::max(from, texels.getMinY());
    bottom = std::min(to, texels.getMaxY());
    // The spare texel can use up a thin rectangle: from 8.5 to 9 in block row 1, top and bottom
    // both become 9 and the result is false.
    return bottom > top;
}

} // namespace engine
