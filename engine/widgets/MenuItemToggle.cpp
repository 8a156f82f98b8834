/*
 * Cycles through a list of sub-items, with just the current one attached as a child. m_subItems
 * holds references to all of them, so those not shown stay alive outside the node tree.
 * setSelectedIndex() does the swap for creation, for addSubItem() and for activate(). Pressing and
 * enabling are passed on, but activation calls the toggle's own handler, not the sub-item's.
 */
#include "engine/widgets/MenuItemToggle.h"

namespace engine {

MenuItemToggle* MenuItemToggle::create(MenuItem* item)
{
    std::vector<MenuItem*> items;
    if (item)
        items.push_back(item);
    return createWithTarget(nullptr, nullptr, items);
}

MenuItemToggle* MenuItemToggle::createWithTarget(Ref* target, SEL_MenuHandler selector,
                                                 const std::vector<MenuItem*>& items)
{
    auto* toggle = new MenuItemToggle();
    if (toggle->initWithItems(target, selector, items)) {
        toggle->autorelease();
        return toggle;
    }
    delete toggle;
    return nullptr;
}

MenuItemToggle* MenuItemToggle::createWithCallback(Callback callback, const std::vector<MenuItem*>& items)
{
    MenuItemToggle* toggle = createWithTarget(nullptr, nullptr, items);
    if (toggle)
        toggle->setCallback(std::move(callback));
    return toggle;
}

bool MenuItemToggle::initWithItems(Ref* target, SEL_MenuHandler selector, const std::vector<MenuItem*>& items)
{
    if (!initWithTarget(target, selector))
        return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // Null entries are dropped, so indices count only the items kept.
    for (MenuItem* item : items)
        if (item)
            m_subItems.emplace_back(item);
    // An index past any item, so selectedItem() gives null while the list is empty;
    // setSelectedIndex(0) then changes nothing.
    m_selectedIndex = 0xffffffffu;
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item)
{
    if (!item)
        return;
    m_subItems.emplace_back(item);
    // The first item added to an empty toggle is shown at once.
    if (!m_shown)
        setSelectedIndex(0);
}

std::vector<MenuItem*> MenuItemToggle::getSubItems() const
{
    std::vector<MenuItem*> items;
    for (const auto& item : m_subItems)
        items.push_back(item.get());
    return items;
}

MenuItem* MenuItemToggle::selectedItem() const
{
    return m_selectedIndex < m_subItems.size() ? m_subItems[m_selectedIndex].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index)
{
    // An index out of range leaves the current item in place.
    if (index >= m_subItems.size())
        return;
    if (index == m_selectedIndex && m_shown)
        return;
    m_selectedIndex = index;
    // Removed without cleanup because the item may be shown again later.
    if (m_shown)
        removeChild(m_shown, false);
    m_shown = m_subItems[index].get();
    addChild(m_shown);
    Size size = m_shown->getContentSize();
    setContentSize(size);
    // The item's default anchor is its middle, so it goes at the centre: (40, 15) for a size of 80
    // x 30.
    m_shown->setPosition(Point(size.width / 2, size.height / 2));
}

void MenuItemToggle::activate()
{
    if (!m_enabled)
        return;
    // With three sub-items, index 2 goes to 3 % 3 = 0. An empty list skips the step, which also
    // avoids a division by zero, but the handler is still called.
    if (!m_subItems.empty())
        setSelectedIndex(static_cast<unsigned>((m_selectedIndex + 1) % m_subItems.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected()
{
    MenuItem::selected();
    if (MenuItem* item = selectedItem())
        item->selected();
}

void MenuItemToggle::unselected()
{
    MenuItem::unselected();
    if (MenuItem* item = selectedItem())
        item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    // Sub-items not shown are included, so they have the right state when their turn comes.
    for (auto& item : m_subItems)
        item->setEnabled(enabled);
}

} // namespace engine
