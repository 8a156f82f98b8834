#pragma once

#include "RenderTestSupport.h"

#include "engine/render/RenderTexture.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <vector>

namespace texttest {

// Pixels drawn by a node placed with its bottom-left corner at the origin of
// a width x height render texture: RGBA, bottom row first.
inline std::vector<unsigned char> renderNode(engine::Node* node, int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 4));
    engine::RefPtr<engine::RenderTexture> target(engine::RenderTexture::create(width, height));
    if (!target)
        return pixels;
    target->beginWithClear(0, 0, 0, 0);
    node->visit();
    target->readPixels(pixels.data());
    target->end();
    return pixels;
}

// The smallest box (inclusive, GL rows from the bottom) of pixels whose
// alpha is above the threshold.
struct Box {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
};

inline Box litBox(const std::vector<unsigned char>& rgba, int width, int height, int threshold = 0)
{
    Box box;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rendertest::pixelAt(rgba, width, x, y).a > threshold) {
                box.minX = std::min(box.minX, x);
                box.maxX = std::max(box.maxX, x);
                box.minY = std::min(box.minY, y);
                box.maxY = std::max(box.maxY, y);
            }
    return box;
}

} // namespace texttest
