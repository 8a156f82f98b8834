#pragma once

#include <vector>

namespace engine {

class KeypadDelegate;

enum class KeypadKey { Back, Menu };

// A key goes to the most recently registered delegate only, which may
// remove itself (or others) during the call.
class KeypadDispatcher {
public:
    KeypadDispatcher();
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    // Registering again makes the delegate the most recent one.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    std::size_t getDelegateCount() const { return m_delegates.size(); }
    KeypadDelegate* getCurrentDelegate() const { return m_delegates.empty() ? nullptr : m_delegates.back(); }

    // False when nobody listens.
    bool dispatchKeypad(KeypadKey key);

    static void delegateGone(KeypadDelegate* delegate);

private:
    std::vector<KeypadDelegate*> m_delegates;
};

} // namespace engine
