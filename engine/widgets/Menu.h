#pragma once

#include "engine/scene/Layer.h"

#include <vector>

namespace engine {

class Array;
class MenuItem;

// A window-sized layer of menu items, placed with its corner at the window
// centre (so items at (0, 0) sit in the middle). It takes one touch at a
// time at priority -128 and swallows it: the item under the finger is
// selected, follows the finger from item to item, and is activated when the
// finger is lifted on it. Hidden menus (or menus in a hidden parent) and
// hidden or disabled items take no touches.
class Menu : public Layer {
public:
    static constexpr int kDefaultPriority = -128;
    static constexpr float kDefaultPadding = 5;

    enum class State { Waiting, TrackingTouch };

    [[nodiscard]] static Menu* create();
    // Any number of items.
    template <class... More>
    [[nodiscard]] static Menu* create(MenuItem* item, More... more)
    {
        return createWithItems({item, static_cast<MenuItem*>(more)...});
    }
    [[nodiscard]] static Menu* createWithItem(MenuItem* item);
    [[nodiscard]] static Menu* createWithItems(const std::vector<MenuItem*>& items);
    [[nodiscard]] static Menu* createWithArray(Array* items);

    [[nodiscard]] bool init() override;
    [[nodiscard]] virtual bool initWithItems(const std::vector<MenuItem*>& items);

    void registerWithTouchDispatcher() override;
    void onExit() override;
    void setTouchEnabled(bool enabled) override;
    void removeChild(Node* child, bool cleanup) override;
    using Layer::removeChild;

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    State getState() const { return m_state; }
    MenuItem* getSelectedItem() const { return m_selectedItem; }

    // Items stacked about the menu's origin, in order of addition.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    // The visible, enabled item under the touch (the top-most first), or null.
    virtual MenuItem* itemForTouch(Touch* touch);

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

protected:
    std::vector<MenuItem*> items() const;
    // Forgets a press the menu will hear no more of.
    void stopTracking();

    bool m_enabled = true;
    State m_state = State::Waiting;
    MenuItem* m_selectedItem = nullptr; // a child while set
};

} // namespace engine
