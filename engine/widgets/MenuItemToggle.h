#pragma once

#include "engine/widgets/MenuItem.h"

#include <vector>

namespace engine {

// A menu item that shows one of its sub-items at a time; each activation
// moves on to the next (wrapping) before calling the handler, which can read
// the new index.
class MenuItemToggle : public MenuItem {
public:
    [[nodiscard]] static MenuItemToggle* create(MenuItem* item = nullptr);
    [[nodiscard]] static MenuItemToggle* createWithTarget(Ref* target, SEL_MenuHandler selector, const std::vector<MenuItem*>& items);
    template <class... More>
    [[nodiscard]] static MenuItemToggle* createWithTarget(Ref* target, SEL_MenuHandler selector, MenuItem* item, More... more)
    {
        return createWithTarget(target, selector, std::vector<MenuItem*>{item, static_cast<MenuItem*>(more)...});
    }
    [[nodiscard]] static MenuItemToggle* createWithCallback(Callback callback, const std::vector<MenuItem*>& items);
    template <class... More>
    [[nodiscard]] static MenuItemToggle* createWithCallback(Callback callback, MenuItem* item, More... more)
    {
        return createWithCallback(std::move(callback), std::vector<MenuItem*>{item, static_cast<MenuItem*>(more)...});
    }

    [[nodiscard]] virtual bool initWithItems(Ref* target, SEL_MenuHandler selector, const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    std::vector<MenuItem*> getSubItems() const;
    unsigned getSelectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(unsigned index);
    // The sub-item shown now, or null without sub-items.
    MenuItem* selectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    std::vector<RefPtr<MenuItem>> m_subItems;
    unsigned m_selectedIndex = 0;
    MenuItem* m_shown = nullptr; // a child while set
};

} // namespace engine
