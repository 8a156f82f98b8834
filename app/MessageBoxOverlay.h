#pragma once

#include "engine/base/Ref.h"

#include <deque>
#include <string>

namespace engine {
class Node;
}

namespace app {

// The engine's message box in the window: drawn over the game after each
// frame and dismissed by a click (or the script's "alert"). The game never
// waits for it. Several messages queue up and show one after the other.
class MessageBoxOverlay {
public:
    MessageBoxOverlay();
    ~MessageBoxOverlay();

    void show(const std::string& text, const std::string& title);
    bool isShowing() const { return m_box.get() != nullptr; }
    void dismiss();
    // Draws the open box over what the frame drew.
    void draw();

private:
    void build();

    struct Message {
        std::string text;
        std::string title;
    };
    std::deque<Message> m_queue;
    engine::RefPtr<engine::Node> m_box;
};

} // namespace app
