#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <vector>

namespace engine {

// Where a texture is empty (every channel 0) and where it is opaque, in
// blocks of 8 x 8 texels, taken from the pixels it was made from. Drawing uses
// it to leave out parts of quads that cannot change a pixel and to draw
// opaque parts without blending: with a software renderer every fragment
// costs. Rectangles are in texels, x to the right and y down from the first
// row; a rectangle stands for the texture coordinates a quad spans, and the
// answers hold for everything a linear or nearest filter reads there with
// the edges clamped.
class TextureCoverage {
public:
    static constexpr int kBlock = 8;
    enum TexelKind : std::uint8_t { kMixed = 0, kEmpty = 1, kOpaque = 2 };

    TextureCoverage() = default;
    // kindOf(x, y) gives kEmpty, kOpaque or kMixed for one texel.
    template <class KindOf>
    static TextureCoverage build(int texelsWide, int texelsHigh, KindOf&& kindOf);

    // Nothing is known of a texture drawn into, or made without pixels.
    bool isKnown() const { return !m_blocks.empty(); }

    // The part of texels outside which every texel a filter may read is
    // empty: the rectangle itself, a smaller one, or a zero size when the
    // filter reads only empty texels anywhere in it.
    Rect inkWithin(const Rect& texels) const;
    bool isEmpty(const Rect& texels) const;
    // Every texel a filter may read in the rectangle is opaque.
    bool isOpaque(const Rect& texels) const;
    // The longest run of rows across the rectangle in which a filter reads
    // only opaque texels, as the y coordinates [top, bottom] within it;
    // false when there is none.
    bool opaqueRows(const Rect& texels, float& top, float& bottom) const;

private:
    struct BlockRange {
        int x0, y0, x1, y1; // inclusive
    };
    // The blocks holding the texels a filter may read for the rectangle;
    // false when the rectangle misses the texture.
    bool blocksRead(const Rect& texels, BlockRange& range) const;
    bool allBlocksAre(const Rect& texels, std::uint8_t kind) const;
    std::uint8_t block(int bx, int by) const { return m_blocks[static_cast<std::size_t>(by * m_blocksWide + bx)]; }

    int m_texelsWide = 0;
    int m_texelsHigh = 0;
    int m_blocksWide = 0;
    int m_blocksHigh = 0;
    // kEmpty when every texel of the block is empty, kOpaque when every one
    // is opaque.
    std::vector<std::uint8_t> m_blocks;
};

template <class KindOf>
TextureCoverage TextureCoverage::build(int texelsWide, int texelsHigh, KindOf&& kindOf)
{
    TextureCoverage coverage;
    if (texelsWide <= 0 || texelsHigh <= 0)
        return coverage;
    coverage.m_texelsWide = texelsWide;
    coverage.m_texelsHigh = texelsHigh;
    coverage.m_blocksWide = (texelsWide + kBlock - 1) / kBlock;
    coverage.m_blocksHigh = (texelsHigh + kBlock - 1) / kBlock;
    coverage.m_blocks.assign(static_cast<std::size_t>(coverage.m_blocksWide * coverage.m_blocksHigh),
                             kEmpty | kOpaque);
    for (int y = 0; y < texelsHigh; ++y) {
        std::uint8_t* row = &coverage.m_blocks[static_cast<std::size_t>(y / kBlock * coverage.m_blocksWide)];
        for (int x = 0; x < texelsWide; ++x)
            row[x / kBlock] &= kindOf(x, y);
    }
    return coverage;
}

} // namespace engine
