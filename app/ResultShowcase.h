#pragma once

namespace engine {
class Scene;
}

namespace app {

// The main screen handed a scored round at once (./play --showcase result),
// so the result screen and its sharing can be looked at without playing.
[[nodiscard]] engine::Scene* createResultShowcase();

} // namespace app
