#pragma once

#include "engine/scene/Sprite.h"

#include <cstddef>

// The live camera picture of the round screen, mirrored so that the friends
// see themselves as in a mirror.
class PreviewLayer : public engine::Sprite {
public:
    [[nodiscard]] static PreviewLayer* create();
    [[nodiscard]] bool init() override;
    // A new w x h RGBA texture from the camera's bytes (w x h x 4 are read;
    // the length is only checked against that).
    void displayPixelBuffer(const unsigned char* pixels, std::size_t length);
};
