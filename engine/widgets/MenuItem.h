#pragma once

#include "engine/scene/Node.h"

#include <functional>

namespace engine {

// Member function of a menu item's target, called with the item.
using SEL_MenuHandler = void (Ref::*)(Ref* sender);
#define menu_selector(SELECTOR) static_cast<::engine::SEL_MenuHandler>(&SELECTOR)

// A node a menu can press: selected while a finger is on it, activated when
// the finger is lifted on it. Activation calls the function, or else the
// target's member function, with the item as sender. The target is not
// retained (it usually owns the menu).
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    [[nodiscard]] static MenuItem* create();
    [[nodiscard]] static MenuItem* create(Ref* target, SEL_MenuHandler selector);
    [[nodiscard]] static MenuItem* create(Callback callback);

    [[nodiscard]] bool init() override;
    [[nodiscard]] virtual bool initWithTarget(Ref* target, SEL_MenuHandler selector);
    [[nodiscard]] virtual bool initWithCallback(Callback callback);

    void setTarget(Ref* target, SEL_MenuHandler selector);
    void setCallback(Callback callback) { m_callback = std::move(callback); }

    // Calls the handler when enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return m_selected; }

    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // The item's rectangle in its parent's space.
    Rect rect() const;

protected:
    Ref* m_target = nullptr;
    SEL_MenuHandler m_selector = nullptr;
    Callback m_callback;
    bool m_selected = false;
    bool m_enabled = true;
};

} // namespace engine
