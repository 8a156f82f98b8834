#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/platform/MessageBox.h"

#include <deque>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace app {

// The engine's message box in the window: drawn over the game after each
// frame. A message is dismissed by a click anywhere, a question only by a
// click on one of its buttons (or the script's "alert"). The game never
// waits for it. Several messages queue up and show one after the other.
class MessageBoxOverlay {
public:
    MessageBoxOverlay();
    ~MessageBoxOverlay();

    void show(const engine::MessageBoxRecord& message);
    bool isShowing() const { return m_box.get() != nullptr; }
    // A click at a design point while a box is showing.
    void click(const engine::Point& point);
    // The script's answer: any button dismisses a message; a question needs
    // one of its own (false otherwise, and it stays open).
    bool answer(const std::string& button);
    // Draws the open box over what the frame drew.
    void draw();

private:
    void build();
    void next();

    struct Button {
        std::string text;
        engine::Rect area; // design points
    };
    std::deque<engine::MessageBoxRecord> m_queue;
    std::vector<Button> m_buttons;
    engine::RefPtr<engine::Node> m_box;
};

} // namespace app
