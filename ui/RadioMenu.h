#pragma once

#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"

#include <cstdarg>
#include <vector>

namespace engine {
class Array;
class MenuItem;
}

// A menu whose items behave like radio buttons: one item is always the
// choice and keeps its selected look; pressing another highlights it, and
// releasing confirms it and fires its callback.
class RadioMenu : public engine::Menu {
public:
    [[nodiscard]] static RadioMenu* createWithArray(engine::Array* items);
    // Items up to the first null.
    [[nodiscard]] static RadioMenu* create(engine::MenuItem* item, ...);
    [[nodiscard]] static RadioMenu* createWithItem(engine::MenuItem* item);
    [[nodiscard]] static RadioMenu* createWithItems(engine::MenuItem* firstItem, va_list items);
    [[nodiscard]] static RadioMenu* createWithItems(const std::vector<engine::MenuItem*>& items);

    // Records the choice only: the owner shows that item as selected itself.
    void setSelectedItem_(engine::MenuItem* item) { m_chosenItem = item; }
    engine::MenuItem* getSelectedItem_() const { return m_chosenItem.get(); }
    engine::MenuItem* getPressedItem() const { return m_pressedItem.get(); }
    bool isTracking() const { return m_tracking; }

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    void onExit() override;
    void setTouchEnabled(bool enabled) override;
    void removeChild(engine::Node* child, bool cleanup) override;
    using engine::Menu::removeChild;

private:
    // Puts the looks back as they were before the press.
    void abandonPress();

    // Held, so that items taken away in any manner never dangle here.
    engine::RefPtr<engine::MenuItem> m_pressedItem;
    engine::RefPtr<engine::MenuItem> m_chosenItem;
    bool m_tracking = false;
};
