/*
 * Follows one touch at a time over the menu's items and turns it into a single choice. touchBegan
 * highlights the item under the finger, touchMoved carries the highlight along, and touchEnded
 * makes that item the choice and activates it. A cancel, a disable or an exit in the middle of a
 * press goes through abandonPress, and the old choice stays. m_tracking is what tells the methods
 * that a press is under way.
 */
#include "ui/RadioMenu.h"

#include "engine/base/Array.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/NodeVisibility.h"

using namespace engine;

RadioMenu* RadioMenu::createWithItems(const std::vector<MenuItem*>& items)
{
    auto* menu = new RadioMenu();
    if (menu->initWithItems(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

// Objects that are not menu items are skipped, and a null array counts as an empty one.
RadioMenu* RadioMenu::createWithArray(Array* items)
{
    std::vector<MenuItem*> list;
    if (items)
        for (Ref* object : *items)
            if (auto* item = dynamic_cast<MenuItem*>(object))
                list.push_back(item);
    return createWithItems(list);
}

// The arguments must end with a null pointer, since that alone stops the va_arg loop.
RadioMenu* RadioMenu::create(MenuItem* item, ...)
{
    va_list args;
    va_start(args, item);
    RadioMenu* menu = createWithItems(item, args);
    va_end(args);
    return menu;
}

RadioMenu* RadioMenu::createWithItem(MenuItem* item) { return createWithItems(std::vector<MenuItem*>{item}); }

RadioMenu* RadioMenu::createWithItems(MenuItem* firstItem, va_list items)
{
    std::vector<MenuItem*> list;
    for (MenuItem* item = firstItem; item; item = va_arg(items, MenuItem*))
        list.push_back(item);
    return createWithItems(list);
}

bool RadioMenu::touchBegan(Touch* touch)
{
    if (m_tracking || !m_enabled || !isVisibleInTree(this))
        return false;
    MenuItem* item = itemForTouch(touch);
    if (!item)
        return false;
    item->selected();
    m_pressedItem = item;
    if (m_chosenItem && m_chosenItem.get() != item)
        m_chosenItem->unselected();
    m_tracking = true;
    return true;
}

void RadioMenu::touchMoved(Touch* touch)
{
    if (!m_tracking)
        return;
    MenuItem* item = itemForTouch(touch);
    // Off the items the last highlight stays, so sliding from B to empty space and lifting there
    // still chooses B.
    if (!item || item == m_pressedItem.get())
        return;
    if (m_pressedItem)
        m_pressedItem->unselected();
    item->selected();
    m_pressedItem = item;
}

void RadioMenu::touchEnded(Touch* touch)
{
    if (!m_tracking)
        return;
    MenuItem* item = itemForTouch(touch);
    // Lifted over an item the finger never reported moving onto, or the
    // pressed item was taken away meanwhile: the choice stays.
    if (!m_pressedItem || (item && item != m_pressedItem.get())) {
        abandonPress();
        return;
    }
    RefPtr<MenuItem> pressed = m_pressedItem;
    // State is settled before activate(), so the callback sees the new choice and no press under
    // way, and removing the menu from it does not set off abandonPress in onExit.
    m_pressedItem.reset();
    m_tracking = false;
    m_chosenItem = pressed;
    // The callback may remove the item or the whole menu.
    RefPtr<RadioMenu> self(this);
    pressed->activate();
}

void RadioMenu::touchCancelled(Touch*)
{
    if (m_tracking)
        abandonPress();
}

void RadioMenu::abandonPress()
{
    // Unselect first: when the pressed item is the choice it must end selected.
    if (m_pressedItem)
        m_pressedItem->unselected();
    if (m_chosenItem)
        m_chosenItem->selected();
    m_pressedItem.reset();
    m_tracking = false;
}

void RadioMenu::onExit()
{
    // The dispatcher forgets our touch without a cancel.
    if (m_tracking)
        abandonPress();
    Menu::onExit();
}

void RadioMenu::setTouchEnabled(bool enabled)
{
    if (!enabled && m_tracking)
        abandonPress();
    Menu::setTouchEnabled(enabled);
}

void RadioMenu::removeChild(Node* child, bool cleanup)
{
    // m_tracking stays set because the finger is still down: the touch can move on to another
    // item, and otherwise touchEnded finds nothing pressed and keeps the old choice.
    if (child && child == m_pressedItem.get())
        m_pressedItem.reset();
    if (child && child == m_chosenItem.get())
        m_chosenItem.reset();
    Menu::removeChild(child, cleanup);
}
