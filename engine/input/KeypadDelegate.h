#pragma once

namespace engine {

// Receives the phone's back and menu keys. A delegate that goes away leaves
// every keypad dispatcher.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate();
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}

protected:
    KeypadDelegate() = default;
    KeypadDelegate(const KeypadDelegate&) = default;
    KeypadDelegate& operator=(const KeypadDelegate&) = default;
};

} // namespace engine
