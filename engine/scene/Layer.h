#pragma once

#include "engine/input/AccelerometerDelegate.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/input/StandardTouchDelegate.h"
#include "engine/input/TargetedTouchDelegate.h"
#include "engine/scene/Node.h"

namespace engine {

// A window-sized node (anchor ignored for position) that can take touches,
// the back and menu keys and accelerometer samples. Touches, keys and
// samples are registered on enter (touches and keys before the children
// enter) and unregistered on exit; switching one on while running registers
// it at once.
class Layer : public Node,
              public TargetedTouchDelegate,
              public StandardTouchDelegate,
              public KeypadDelegate,
              public AccelerometerDelegate {
public:
    enum class TouchMode { AllAtOnce, OneByOne };

    ENGINE_CREATE_FUNC(Layer)
    [[nodiscard]] bool init() override;

    void onEnter() override;
    void onExit() override;

    // All at once: a standard handler at the layer's priority. One by one:
    // a swallowing targeted handler at that priority.
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    // Changing mode or priority re-registers a registered layer.
    virtual void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return m_touchMode; }
    virtual void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }

    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_keypadEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return m_accelerometerEnabled; }
    void setAccelerometerInterval(double seconds);

    // One by one, the layer claims every touch unless a subclass decides.
    bool touchBegan(Touch* touch) override;

protected:
    bool isRegisteredForTouches() const;

    bool m_touchEnabled = false;
    TouchMode m_touchMode = TouchMode::AllAtOnce;
    int m_touchPriority = 0;
    bool m_keypadEnabled = false;
    bool m_accelerometerEnabled = false;
};

} // namespace engine
