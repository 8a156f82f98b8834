#pragma once

#include "engine/base/Ref.h"

#include <vector>

namespace engine {

class StandardTouchDelegate;
class TargetedTouchDelegate;
class Touch;
class TouchDelegate;

// One registration with the touch dispatcher. Targeted handlers keep the
// touches their delegate claimed; a widget may take a touch over or drop it.
class TouchHandler {
public:
    TouchHandler(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    TouchHandler(StandardTouchDelegate* delegate, int priority);
    ~TouchHandler();
    TouchHandler(const TouchHandler&) = delete;
    TouchHandler& operator=(const TouchHandler&) = delete;

    bool isTargeted() const { return m_targeted != nullptr || m_wasTargeted; }
    // Null once the delegate went away.
    TouchDelegate* getDelegate() const { return m_delegate; }
    TargetedTouchDelegate* getTargetedDelegate() const { return m_targeted; }
    StandardTouchDelegate* getStandardDelegate() const { return m_standard; }
    int getPriority() const { return m_priority; }
    bool isSwallowsTouches() const { return m_swallowsTouches; }

    const std::vector<RefPtr<Touch>>& getClaimedTouches() const { return m_claimed; }
    bool claims(const Touch* touch) const;
    void claimTouch(Touch* touch);
    void unclaimTouch(Touch* touch);
    void unclaimAll();

private:
    friend class TouchDispatcher;
    void forgetDelegate();

    TouchDelegate* m_delegate = nullptr;
    TargetedTouchDelegate* m_targeted = nullptr;
    StandardTouchDelegate* m_standard = nullptr;
    bool m_wasTargeted = false;
    int m_priority = 0;
    bool m_swallowsTouches = false;
    std::vector<RefPtr<Touch>> m_claimed;
};

} // namespace engine
