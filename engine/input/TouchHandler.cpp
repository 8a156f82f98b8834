/*
 * Ties a delegate to its priority and swallow setting, and holds references to the touches it
 * claimed until they are unclaimed.
 */
#include "engine/input/TouchHandler.h"

#include "engine/input/StandardTouchDelegate.h"
#include "engine/input/TargetedTouchDelegate.h"
#include "engine/input/Touch.h"

#include <algorithm>

namespace engine {

TouchHandler::TouchHandler(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches)
    : m_delegate(delegate), m_targeted(delegate), m_wasTargeted(true), m_priority(priority),
      m_swallowsTouches(swallowsTouches)
{
}

TouchHandler::TouchHandler(StandardTouchDelegate* delegate, int priority)
    : m_delegate(delegate), m_standard(delegate), m_priority(priority)
{
}

TouchHandler::~TouchHandler() = default;

bool TouchHandler::claims(const Touch* touch) const
{
    return std::find(m_claimed.begin(), m_claimed.end(), touch) != m_claimed.end();
}

void TouchHandler::claimTouch(Touch* touch)
{
    // Ignoring a repeated claim keeps one entry per touch, so a single unclaimTouch is enough.
    if (!touch || claims(touch))
        return;
    m_claimed.push_back(touch);
}

void TouchHandler::unclaimTouch(Touch* touch)
{
    auto it = std::find(m_claimed.begin(), m_claimed.end(), touch);
    if (it == m_claimed.end())
        return;
    m_claimed.erase(it);
}

void TouchHandler::unclaimAll()
{
    // Emptied before any touch goes.
    std::vector<RefPtr<Touch>> claimed;
    claimed.swap(m_claimed);
}

void TouchHandler::forgetDelegate()
{
    // Cleared together: dispatch tests the typed pointers, while purging tests m_delegate.
    m_delegate = nullptr;
    m_targeted = nullptr;
    m_standard = nullptr;
}

} // namespace engine
