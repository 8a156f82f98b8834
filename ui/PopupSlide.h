#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <functional>

namespace engine {
class LayerColor;
class Node;
}

// A popup's veil over the whole window and its content node (at the
// window's centre, or at the origin), both added to the popup.
struct PopupFrame {
    engine::LayerColor* veil;
    engine::Node* content;
};
PopupFrame addPopupFrame(engine::Node* popup, std::uint8_t veilOpacity = 0, bool centred = true);

// How the game's full-window popups come and go: the content drops in from
// one window height above its home (0.5 s, back-out) and leaves one window
// height below it (0.5 s, back-in) while the veil fades to 128 and back to 0
// in 0.3 s; a close button spins in from a speck over 1 s. Any node may be
// null. The completion runs when the content has arrived or left. The home
// is the window's centre unless given.
void popupSlideIn(engine::Node* content, engine::Node* closeButton, engine::Node* veil, std::function<void()> completion);
void popupSlideIn(engine::Node* content, const engine::Point& home, engine::Node* closeButton, engine::Node* veil,
                  std::function<void()> completion);
void popupSlideOut(engine::Node* content, engine::Node* veil, std::function<void()> completion);
void popupSlideOut(engine::Node* content, const engine::Point& home, engine::Node* veil,
                   std::function<void()> completion);
