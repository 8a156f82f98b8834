#pragma once

#include <functional>

namespace engine {
class Touch;
}

// What the top menu bar asks of a popup it hosts: animate in and out, and
// (the download popups) see the touches the blocker under them takes.
class MainMenuPopup {
public:
    virtual ~MainMenuPopup() = default;
    virtual void showIn(std::function<void()> completion) = 0;
    virtual void showOut(std::function<void()> completion) = 0;
    virtual bool onTouchBegan(engine::Touch*) { return false; }
};
