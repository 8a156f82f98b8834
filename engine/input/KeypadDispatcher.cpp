/*
 * Routes a key press to the delegate at the back of a list of raw pointers. A process-wide list of
 * dispatchers lets delegateGone strip one delegate from each of them.
 */
#include "engine/input/KeypadDispatcher.h"

#include "engine/base/Ref.h"
#include "engine/input/KeypadDelegate.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<KeypadDispatcher*>& liveDispatchers()
{
    static std::vector<KeypadDispatcher*> dispatchers;
    return dispatchers;
}
} // namespace

KeypadDispatcher::KeypadDispatcher() { liveDispatchers().push_back(this); }

KeypadDispatcher::~KeypadDispatcher()
{
    auto& live = liveDispatchers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void KeypadDispatcher::delegateGone(KeypadDelegate* delegate)
{
    for (KeypadDispatcher* dispatcher : liveDispatchers())
        dispatcher->removeDelegate(delegate);
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate)
{
    if (!delegate)
        return;
    // Dropping an earlier entry first keeps the list free of duplicates: adding A, B, A leaves B,
    // A, so A is current.
    removeDelegate(delegate);
    m_delegates.push_back(delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) { std::erase(m_delegates, delegate); }

void KeypadDispatcher::removeAllDelegates() { m_delegates.clear(); }

bool KeypadDispatcher::dispatchKeypad(KeypadKey key)
{
    KeypadDelegate* delegate = getCurrentDelegate();
    if (!delegate)
        return false;
    // Holds a delegate that is also a Ref until its callback returns, even if it removes itself.
    // For others the cast gives null.
    RefPtr<Ref> keepAlive(dynamic_cast<Ref*>(delegate));
    if (key == KeypadKey::Back)
        delegate->keyBackClicked();
    else
        delegate->keyMenuClicked();
    return true;
}

} // namespace engine
