/*
 * Holds a set of items and turns one touch at a time into selecting and activating them. A touch
 * that begins on a usable item starts tracking, moves shift the selection to whatever item lies
 * under the finger, and the end activates the item still selected. Cancelling, leaving the scene
 * or disabling touches drops the selection without activating. The alignment methods spread the
 * items around the menu's origin.
 */
#include "engine/widgets/Menu.h"

#include "engine/base/Array.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/NodeVisibility.h"

namespace engine {

Menu* Menu::create() { return createWithItems({}); }

Menu* Menu::createWithItem(MenuItem* item) { return createWithItems({item}); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items)
{
    auto* menu = new Menu();
    if (menu->initWithItems(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

// Entries that are not menu items are skipped, and a null array gives an empty menu.
Menu* Menu::createWithArray(Array* items)
{
    std::vector<MenuItem*> list;
    if (items)
        for (unsigned i = 0; i < items->count(); ++i)
            if (auto* item = dynamic_cast<MenuItem*>(items->objectAtIndex(i)))
                list.push_back(item);
    return createWithItems(list);
}

bool Menu::init() { return initWithItems({}); }

bool Menu::initWithItems(const std::vector<MenuItem*>& items)
{
    if (!Layer::init())
        return false;
    // Mode and priority are set before touches are enabled, because registration reads the
    // priority.
    m_touchMode = TouchMode::OneByOne;
    m_touchPriority = kDefaultPriority;
    setTouchEnabled(true);
    m_enabled = true;

    Size win = Director::getInstance()->getWinSize();
    // With the anchor ignored, the position places the menu's origin, so item coordinates count
    // from the window's centre.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(win);
    setPosition(Point(win.width / 2, win.height / 2));

    // Later items get a higher z and so lie on top where they overlap. Null entries use up no
    // number.
    int z = 0;
    for (MenuItem* item : items)
        if (item)
            addChild(item, z++);
    m_selectedItem = nullptr;
    m_state = State::Waiting;
    return true;
}

void Menu::registerWithTouchDispatcher()
{
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority, true);
}

void Menu::stopTracking()
{
    if (m_state != State::TrackingTouch)
        return;
    // Null here when the finger has slid off every item or the selected one was removed.
    if (m_selectedItem)
        m_selectedItem->unselected();
    m_selectedItem = nullptr;
    m_state = State::Waiting;
}

void Menu::onExit()
{
    stopTracking();
    Layer::onExit();
}

void Menu::setTouchEnabled(bool enabled)
{
    // Unregistered, the menu would never hear the end of a press.
    if (!enabled)
        stopTracking();
    Layer::setTouchEnabled(enabled);
}

void Menu::removeChild(Node* child, bool cleanup)
{
    // The selection is a raw pointer and must not outlive the child. Tracking goes on, so the same
    // touch can still slide onto another item.
    if (child && child == m_selectedItem)
        m_selectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

std::vector<MenuItem*> Menu::items() const
{
    std::vector<MenuItem*> list;
    if (m_children)
        for (unsigned i = 0; i < m_children->count(); ++i)
            if (auto* item = dynamic_cast<MenuItem*>(m_children->objectAtIndex(i)))
                list.push_back(item);
    return list;
}

// --- layout ---

void Menu::alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }

// Stacks the items from top to bottom in child order, centred on the origin, using scaled heights.
// Heights 40 and 60 with padding 5 total 105, so the top is 52.5 and the centres land at 32.5 and
// -22.5.
void Menu::alignItemsVerticallyWithPadding(float padding)
{
    std::vector<MenuItem*> list = items();
    if (list.empty())
        return;
    // Starts at minus one padding because the loop adds one per item, while only the gaps between
    // items count.
    float height = -padding;
    for (MenuItem* item : list)
        height += item->getContentSize().height * item->getScaleY() + padding;
    float y = height / 2;
    for (MenuItem* item : list) {
        float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(Point(0, y - h / 2));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }

// The same scheme along x, from left to right: widths 40 and 60 with padding 5 start at -52.5 and
// give centres at -32.5 and 22.5.
void Menu::alignItemsHorizontallyWithPadding(float padding)
{
    std::vector<MenuItem*> list = items();
    if (list.empty())
        return;
    float width = -padding;
    for (MenuItem* item : list)
        width += item->getContentSize().width * item->getScaleX() + padding;
    float x = -width / 2;
    for (MenuItem* item : list) {
        float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(Point(x + w / 2, 0));
        x += w + padding;
    }
}

// --- touches ---

MenuItem* Menu::itemForTouch(Touch* touch)
{
    if (!m_children)
        return nullptr;
    // The backward walk below relies on the children being in drawing order, which a recent change
    // of z may have left unsorted.
    sortAllChildren();
    Point location = touch->getLocation();
    // The item drawn last lies on top.
    for (unsigned i = static_cast<unsigned>(m_children->count()); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(m_children->objectAtIndex(i));
        // A hidden or disabled item does not block the touch; an item beneath it can still be hit.
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        // In the item's own space its scale and rotation are already undone, so the plain content
        // size is the right rectangle.
        Point local = item->convertToNodeSpace(location);
        const Size& size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch)
{
    // A second finger is refused while one is being tracked.
    if (m_state != State::Waiting || !m_enabled || !isVisibleInTree(this))
        return false;
    MenuItem* item = itemForTouch(touch);
    if (!item)
        return false;
    m_selectedItem = item;
    m_state = State::TrackingTouch;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch)
{
    if (m_state != State::TrackingTouch)
        return;
    // Null when the finger is over no item; the old item is then unselected and tracking
    // continues, so sliding back selects again.
    MenuItem* item = itemForTouch(touch);
    if (item == m_selectedItem)
        return;
    if (m_selectedItem)
        m_selectedItem->unselected();
    m_selectedItem = item;
    if (m_selectedItem)
        m_selectedItem->selected();
}

void Menu::touchEnded(Touch* touch)
{
    if (m_state != State::TrackingTouch)
        return;
    // The finger may be lifted somewhere its last move did not report.
    touchMoved(touch);
    // Reset before activation, so code run by the item finds the menu ready for a new touch.
    m_state = State::Waiting;
    if (m_selectedItem) {
        // Activation may remove the item or the menu.
        RefPtr<MenuItem> item(m_selectedItem);
        RefPtr<Menu> self(this);
        // Unselecting and clearing come first, since activation may change the menu's children.
        // The local reference then carries the item into the call.
        m_selectedItem->unselected();
        m_selectedItem = nullptr;
        item->activate();
    }
}

void Menu::touchCancelled(Touch*) { stopTracking(); }

} // namespace engine
