#pragma once

namespace engine {
class Scene;
}

namespace app {

// The result screen of a made-up round of three words, for opening the video
// detail screen without playing (./play --showcase detail). The round's
// recording and word-time file are whatever the data root holds.
[[nodiscard]] engine::Scene* createDetailShowcase();

} // namespace app
