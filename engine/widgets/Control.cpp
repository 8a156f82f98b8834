/*
 * Keeps a control's enabled, selected and highlighted flags, reduces them to one state, and passes
 * events on to registered handlers. Handlers sit in one list per event bit, either as a target
 * with a member function or as a callback. Each flag setter works out the state first and then
 * calls the virtual needsLayout(), where subclasses update their look.
 */
#include "engine/widgets/Control.h"

#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"

namespace engine {

bool Control::init()
{
    if (!Layer::init())
        return false;
    // Controls are placed by their anchor like sprites.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Size::ZERO);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    m_touchMode = TouchMode::OneByOne;
    // registerWithTouchDispatcher() reads the priority, so it is set before touches are turned on.
    m_touchPriority = kDefaultPriority;
    setTouchEnabled(true);
    m_enabled = true;
    m_selected = false;
    m_highlighted = false;
    // Only the state is worked out here; a subclass does its layout once its own parts exist.
    updateState();
    return true;
}

void Control::registerWithTouchDispatcher()
{
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority, true);
}

void Control::addTargetWithActionForControlEvents(Ref* target, Handler action, unsigned events)
{
    // Each event in the mask gets its own entry, so it can be removed from one event and stay on
    // another. Adding the same pair twice makes it run twice.
    for (int i = 0; i < kEventCount; ++i)
        if (events & (1u << i)) {
            auto invocation = std::make_shared<Invocation>();
            invocation->target = target;
            invocation->action = action;
            m_invocations[i].push_back(std::move(invocation));
        }
}

void Control::removeTargetWithActionForControlEvents(Ref* target, Handler action, unsigned events)
{
    for (int i = 0; i < kEventCount; ++i) {
        if (!(events & (1u << i)))
            continue;
        auto& list = m_invocations[i];
        // Callbacks added with addHandlerForControlEvents() are skipped, so even a null target and
        // action leave them in place. The flag is set before erasing because a dispatch under way
        // may still hold the entry in its snapshot.
        for (auto& invocation : list)
            if (!invocation->callback && (!target || invocation->target == target)
                && (!action || invocation->action == action))
                invocation->removed = true;
        std::erase_if(list, [](const auto& invocation) { return invocation->removed; });
    }
}

void Control::addHandlerForControlEvents(Callback callback, unsigned events)
{
    if (!callback)
        return;
    for (int i = 0; i < kEventCount; ++i)
        if (events & (1u << i)) {
            auto invocation = std::make_shared<Invocation>();
            invocation->callback = callback;
            m_invocations[i].push_back(std::move(invocation));
        }
}

void Control::sendActionsForControlEvents(unsigned events)
{
    // A handler may remove this control or other handlers.
    RefPtr<Control> keep(this);
    for (int i = 0; i < kEventCount; ++i) {
        if (!(events & (1u << i)))
            continue;
        auto event = static_cast<EventType>(1u << i);
        // The copy lets handlers change the list during the loop. One added for this event waits
        // until the next send, while one removed is skipped through its flag.
        std::vector<std::shared_ptr<Invocation>> snapshot = m_invocations[i];
        for (const auto& invocation : snapshot) {
            if (invocation->removed)
                continue;
            if (invocation->callback)
                invocation->callback(this, event);
            else if (invocation->target && invocation->action)
                (invocation->target->*invocation->action)(this, event);
        }
    }
}

void Control::updateState()
{
    // Disabled wins over selected, and selected over highlighted. The flags themselves are kept,
    // so a selected control shows as selected again once it is enabled.
    if (!m_enabled)
        m_state = StateDisabled;
    else if (m_selected)
        m_state = StateSelected;
    else if (m_highlighted)
        m_state = StateHighlighted;
    else
        m_state = StateNormal;
}

void Control::setEnabled(bool enabled)
{
    m_enabled = enabled;
    updateState();
    needsLayout();
}

void Control::setSelected(bool selected)
{
    m_selected = selected;
    updateState();
    needsLayout();
}

void Control::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    updateState();
    needsLayout();
}

bool Control::hasVisibleParents() const
{
    // Starts at the parent; the control's own visibility is not considered.
    for (const Node* n = getParent(); n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

Point Control::getTouchLocation(Touch* touch) const
{
    return convertToNodeSpace(touch->getLocation());
}

bool Control::isTouchInside(Touch* touch)
{
    Point location = touch->getLocation();
    // The bounding box is in the parent's coordinates, so the touch is converted to that space,
    // not to the control's own.
    if (m_parent)
        location = m_parent->convertToNodeSpace(location);
    return boundingBox().containsPoint(location);
}

} // namespace engine
