#pragma once

#include <string>

namespace engine {

// An event from the window, in the engine's terms, so that code above the
// window back end needs no windowing library. Mouse positions are window
// pixels as the window system gives them: origin top left, y down.
struct WindowEvent {
    enum class Type { Quit, MouseDown, MouseUp, MouseMove, KeyDown, KeyUp, TextInput, FocusGained, FocusLost };
    enum class MouseButton { None, Left, Middle, Right, Other };
    // The keys the engine and the shell act on; every other key is Other.
    enum class Key { None, Other, Escape, Backspace, Return, KeypadEnter, Up, Down, F, F12 };

    Type type = Type::Quit;
    // MouseDown, MouseUp and MouseMove.
    int x = 0;
    int y = 0;
    MouseButton button = MouseButton::None;
    // KeyDown and KeyUp; repeat marks the copies a held key sends.
    Key key = Key::None;
    bool repeat = false;
    // TextInput: the typed text, UTF-8.
    std::string text;
};

} // namespace engine
