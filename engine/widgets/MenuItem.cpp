/*
 * Runs a menu item's life outside its menu: creation, the selected and enabled flags, and the call
 * to its handler. The create functions pass through an init method and hand back an autoreleased
 * item, or null when init fails. Subclasses build on these methods, so activate() here is the one
 * place the handler is called.
 */
#include "engine/widgets/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create() { return createAutoreleased<MenuItem>(); }

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector)
{
    auto* item = new MenuItem();
    if (item->initWithTarget(target, selector)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

MenuItem* MenuItem::create(Callback callback)
{
    auto* item = new MenuItem();
    if (item->initWithCallback(std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItem::init() { return initWithTarget(nullptr, nullptr); }

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler selector)
{
    if (!Node::init())
        return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    m_target = target;
    m_selector = selector;
    m_enabled = true;
    m_selected = false;
    return true;
}

bool MenuItem::initWithCallback(Callback callback)
{
    // The target is cleared, so the function is the only handler.
    if (!initWithTarget(nullptr, nullptr))
        return false;
    m_callback = std::move(callback);
    return true;
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector)
{
    m_target = target;
    m_selector = selector;
}

void MenuItem::activate()
{
    if (!m_enabled)
        return;
    // The handler may remove the item (or its whole menu).
    RefPtr<MenuItem> keep(this);
    // The function wins over the target, which is called only when both it and its selector are
    // set.
    if (m_callback)
        m_callback(this);
    else if (m_target && m_selector)
        (m_target->*m_selector)(this);
}

void MenuItem::selected() { m_selected = true; }

void MenuItem::unselected() { m_selected = false; }

// Scale is not counted. At position (100, 50) with size 40 x 20 and anchor (0.5, 0.5), the
// rectangle starts at (80, 40).
Rect MenuItem::rect() const
{
    return Rect(m_position.x - m_contentSize.width * m_anchorPoint.x,
                m_position.y - m_contentSize.height * m_anchorPoint.y, m_contentSize.width, m_contentSize.height);
}

} // namespace engine
