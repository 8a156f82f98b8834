#pragma once

namespace engine {
class Scene;
}

namespace app {

// A screen of the UI kit's widgets for looking at them outside the game
// (./play --showcase ui): a scroll view of deck covers, a radio menu of round
// lengths, a rolling pill counter and, a moment later, a popup.
[[nodiscard]] engine::Scene* createUiShowcase();

} // namespace app
