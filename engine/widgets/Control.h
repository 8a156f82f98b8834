#pragma once

#include "engine/scene/Layer.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Base of buttons and edit boxes: a node with a state (normal, highlighted,
// disabled, selected) that reports touch events to targets. It takes one
// touch at a time at priority 1 and swallows it; a control that is hidden,
// or inside a hidden parent, takes none. Opacity and colour pass to the
// children.
class Control : public Layer {
public:
    static constexpr int kDefaultPriority = 1;

    // Bit flags, so one handler can take several.
    enum State : unsigned {
        StateNormal = 1u << 0,
        StateHighlighted = 1u << 1,
        StateDisabled = 1u << 2,
        StateSelected = 1u << 3,
    };
    enum EventType : unsigned {
        TouchDown = 1u << 0,
        DragInside = 1u << 1,
        DragOutside = 1u << 2,
        DragEnter = 1u << 3,
        DragExit = 1u << 4,
        TouchUpInside = 1u << 5,
        TouchUpOutside = 1u << 6,
        TouchCancel = 1u << 7,
        ValueChanged = 1u << 8,
    };
    static constexpr int kEventCount = 9;

    // Member function of a target, called with the control and the event.
    using Handler = void (Ref::*)(Ref* sender, EventType event);
    using Callback = std::function<void(Ref* sender, EventType event)>;

    ENGINE_CREATE_FUNC(Control)
    [[nodiscard]] bool init() override;

    void registerWithTouchDispatcher() override;

    // The target is not retained (it usually owns the control).
    void addTargetWithActionForControlEvents(Ref* target, Handler action, unsigned events);
    // A null target (or action) matches every target (or action).
    void removeTargetWithActionForControlEvents(Ref* target, Handler action, unsigned events);
    void addHandlerForControlEvents(Callback callback, unsigned events);
    // Calls the handlers of each event in the set, lowest bit first, each in
    // the order they were added.
    void sendActionsForControlEvents(unsigned events);

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    virtual void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    // One of the State flags.
    unsigned getState() const { return m_state; }

    // Every ancestor visible.
    bool hasVisibleParents() const;
    // Whether the touch lies in the control's bounding box.
    virtual bool isTouchInside(Touch* touch);
    Point getTouchLocation(Touch* touch) const;

    // Updates the look after a change of state.
    virtual void needsLayout() {}

protected:
    struct Invocation {
        Ref* target = nullptr;
        Handler action = nullptr;
        Callback callback;
        bool removed = false;
    };

    void updateState();

    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    unsigned m_state = StateNormal;
    std::vector<std::shared_ptr<Invocation>> m_invocations[kEventCount];
};

#define control_selector(SELECTOR) static_cast<::engine::Control::Handler>(&SELECTOR)

} // namespace engine
