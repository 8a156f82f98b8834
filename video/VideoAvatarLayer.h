#pragma once

#include "engine/scene/Sprite.h"

#include <string>

namespace engine {
class Image;
}

// What the frame composer needs of the round's avatar layer. The layer lives
// with the round screens, above this library, so the composer reaches it
// through this base: it switches the layer into its video form around each
// recorded frame and hands it the faces the detection found.
class VideoAvatarLayer : public engine::Sprite {
public:
    // Onto the video area, upside down, with the recording program.
    virtual void beforeRender() = 0;
    // Back to its on-screen place, size and programs.
    virtual void afterRender() = 0;
    // Dresses an avatar with face `index` (centre and size in camera pixels,
    // y from the top row); `picture` is the cut-out, saved as `fileName`.
    virtual void placeFaceAvatar(int, float, float, float, engine::Image*, const std::string&) {}
    // No face by the end of the detection window: one avatar with its own face.
    virtual void placeDefaultAvatar() {}
};
