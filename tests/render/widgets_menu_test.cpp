/*
 * Taps and drags on menus and their items, checking which callbacks run, how an item looks while
 * pressed, and where the menu places its items. The callbacks write the item's name to a journal,
 * or the index for a toggle, so a wrong, missing or doubled activation shows up as a different
 * list. Menus are left at their default place, where an item is centred on (568, 320), the middle
 * of the 1136 x 640 window; the touch points are chosen from there. The alignment test needs no
 * scene and reads positions directly.
 */
#include "widgets_support.h"

#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/render/Image.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/MenuItemLabel.h"
#include "engine/widgets/MenuItemToggle.h"

using namespace engine;
using widgettest::Journal;

namespace {

// A 100 x 50 item; placed at the menu's origin it covers the window centre
// (518..618, 295..345).
MenuItem* makeItem(Journal& journal, const std::string& name)
{
    // The name is copied into the callback, but the journal is held by reference and must outlive
    // the touches.
    MenuItem* item = MenuItem::create([&journal, name](Ref*) { journal.push_back(name); });
    item->setContentSize(Size(100, 50));
    return item;
}

class MenuTest : public widgettest::WidgetTest {};

// One gesture and the number of callbacks it should cause. The path needs at least two points, as
// its first is pressed and its last released.
struct PressCase {
    const char* name;
    std::vector<Point> path; // began, moves..., ended
    int activations;
};

TEST_F(MenuTest, ActivatesOnlyWhenReleasedOnTheItem)
{
    // (700, 320) and (800, 500) lie outside the item's 518..618 by 295..345. What counts is
    // beginning on the item and ending on it; leaving in between does no harm.
    const PressCase cases[] = {
        {"inside", {{568, 320}, {568, 320}}, 1},
        {"released outside", {{568, 320}, {700, 320}}, 0},
        {"began outside", {{700, 320}, {568, 320}}, 0},
        {"left and came back", {{568, 320}, {800, 500}, {570, 322}, {570, 322}}, 1},
        {"dragged off", {{568, 320}, {570, 322}, {800, 500}, {800, 500}}, 0},
    };
    Journal journal;
    Menu* menu = Menu::create(makeItem(journal, "item"));
    scene()->addChild(menu);
    frame();
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        press(c.path.front().x, c.path.front().y);
        // Only the points between first and last are moves: none for a path of two, the second and
        // third for a path of four.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i)
            move(c.path[i].x, c.path[i].y);
        release(c.path.back().x, c.path.back().y);
        EXPECT_EQ(static_cast<int>(journal.size()), c.activations);
        // The same menu serves all cases, so it must be back at rest before the next one begins.
        EXPECT_EQ(menu->getState(), Menu::State::Waiting);
    }
}

TEST_F(MenuTest, SelectedWhileThePressIsOnTheItem)
{
    Journal journal;
    MenuItemSprite* item = MenuItemSprite::create(solid(Color3B::RED, 100, 50), solid(Color3B::BLUE, 100, 50));
    Menu* menu = Menu::create(item);
    scene()->addChild(menu);
    frame();

    press(568, 320);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    // Leaving the item takes the selection and its picture away at once, with the finger still
    // down.
    move(900, 100);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    release(900, 100);
}

TEST_F(MenuTest, RefusesTouchesWhenHiddenOrOnHiddenAndDisabledItems)
{
    Journal journal;
    Node* parent = Node::create();
    MenuItem* item = makeItem(journal, "item");
    Menu* menu = Menu::create(item);
    parent->addChild(menu);
    scene()->addChild(parent);
    frame();

    // Each block switches off one thing, taps, and switches it on again, so a refusal has one
    // cause. The final tap must work, which shows that nothing stayed off and that the point hits
    // the item.
    parent->setVisible(false);
    tap(568, 320);
    EXPECT_TRUE(journal.empty()) << "a menu in a hidden parent";
    parent->setVisible(true);

    item->setVisible(false);
    tap(568, 320);
    EXPECT_TRUE(journal.empty()) << "a hidden item";
    item->setVisible(true);

    item->setEnabled(false);
    tap(568, 320);
    EXPECT_TRUE(journal.empty()) << "a disabled item";
    item->setEnabled(true);

    menu->setEnabled(false);
    tap(568, 320);
    EXPECT_TRUE(journal.empty()) << "a disabled menu";
    menu->setEnabled(true);

    tap(568, 320);
    EXPECT_EQ(journal, (Journal{"item"}));
}

TEST_F(MenuTest, TouchesSwitchedOffDuringAPressLeaveTheMenuUsable)
{
    Journal journal;
    Menu* menu = Menu::create(makeItem(journal, "item"));
    scene()->addChild(menu);
    frame();

    press(568, 320);
    // Switching touches off with the finger down has to drop the press. Otherwise the menu would
    // stay in its tracking state with an item selected and refuse the next tap.
    menu->setTouchEnabled(false);
    release(568, 320);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);

    menu->setTouchEnabled(true);
    tap(568, 320);
    EXPECT_EQ(journal, (Journal{"item"}));
}

TEST_F(MenuTest, ImageItemLoadsItsPicturesFromFiles)
{
    std::string dir = rendertest::tempDir("menu_images");
    // Every byte 255 makes an opaque white 40 x 20 picture.
    std::vector<unsigned char> rgba(40 * 20 * 4, 255);
    RefPtr<Image> picture(Image::createWithRawData(rgba.data(), 40, 20, false));
    ASSERT_TRUE(picture->saveToFile(dir + "normal.png"));
    ASSERT_TRUE(picture->saveToFile(dir + "selected.png"));

    Journal journal;
    MenuItemImage* item = MenuItemImage::create(dir + "normal.png", dir + "selected.png",
                                                [&journal](Ref*) { journal.push_back("image"); });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(40, 20));
    EXPECT_NE(item->getSelectedImage(), nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    // A normal picture that cannot be loaded gives no item at all, so callers must check for null.
    EXPECT_EQ(MenuItemImage::create(dir + "missing.png", ""), nullptr);

    scene()->addChild(Menu::create(item));
    frame();
    // The item covers 548..588 by 310..330. The first tap is one point inside its top right
    // corner, the second one point past its right edge, so only one may count.
    tap(568 + 19, 320 + 9);
    tap(568 + 21, 320);
    EXPECT_EQ(journal, (Journal{"image"}));
}

TEST_F(MenuTest, LabelItemZoomsWhileSelectedAndGreysWhenDisabled)
{
    Journal journal;
    LabelTTF* label = LabelTTF::create("开始", "Arial", 40);
    label->setColor(Color3B::YELLOW);
    MenuItemLabel* item = MenuItemLabel::create(label, [&journal](Ref*) { journal.push_back("label"); });
    EXPECT_EQ(item->getContentSize(), label->getContentSize());
    scene()->addChild(Menu::create(item));
    frame();

    press(568, 320);
    // Ten frames, a sixth of a second, let the zoom finish.
    frames(10);
    EXPECT_FLOAT_EQ(item->getScale(), MenuItemLabel::kZoomScale);
    release(568, 320);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f) << "back at once when activated";
    EXPECT_EQ(journal, (Journal{"label"}));

    item->setEnabled(false);
    // Disabling recolours the label itself, so the item must remember the yellow to put it back
    // when enabled.
    EXPECT_EQ(label->getColor(), item->getDisabledColor());
    tap(568, 320);
    EXPECT_EQ(journal.size(), 1u);
    item->setEnabled(true);
    EXPECT_EQ(label->getColor(), Color3B::YELLOW);
}

TEST_F(MenuTest, LaterMenuAtEqualPriorityIsServedFirstAndSwallows)
{
    Journal journal;
    scene()->addChild(Menu::create(makeItem(journal, "first")));
    // Both items cover the same area. A single entry in the journal shows that the second menu
    // kept the touch from the first.
    scene()->addChild(Menu::create(makeItem(journal, "second")));
    frame();

    tap(568, 320);
    EXPECT_EQ(journal, (Journal{"second"}));
}

TEST_F(MenuTest, ToggleCyclesThroughItsItemsBeforeCallingBack)
{
    std::vector<unsigned> seen;
    // Declared on its own because the callback captures it by reference and reads it only when
    // tapped, after the assignment below.
    MenuItemToggle* toggle = nullptr;
    toggle = MenuItemToggle::createWithCallback([&](Ref*) { seen.push_back(toggle->getSelectedIndex()); },
                                                MenuItem::create(), MenuItem::create(), MenuItem::create());
    for (MenuItem* sub : toggle->getSubItems())
        sub->setContentSize(Size(100, 50));
    // The sub-items got their size after the toggle was built. Going to 1 and back to 0 leaves the
    // first one selected and the toggle with the new size, which the taps need.
    toggle->setSelectedIndex(1);
    toggle->setSelectedIndex(0);
    ASSERT_EQ(toggle->getContentSize(), Size(100, 50));
    scene()->addChild(Menu::create(toggle));
    frame();

    for (int i = 0; i < 4; ++i)
        tap(568, 320);
    // Starting from 0, the callback already sees 1 on the first tap, and the index wraps from 2 to
    // 0.
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 2, 0, 1}));
    EXPECT_EQ(toggle->selectedItem(), toggle->getSubItems()[1]);
    // Only the selected sub-item is a child of the toggle; the others have no parent.
    EXPECT_EQ(toggle->selectedItem()->getParent(), toggle);
    EXPECT_EQ(toggle->getSubItems()[0]->getParent(), nullptr);
}

TEST_F(MenuTest, AlignsItemsAboutItsOrigin)
{
    Journal journal;
    MenuItem* a = makeItem(journal, "a");
    MenuItem* b = makeItem(journal, "b");
    MenuItem* c = makeItem(journal, "c");
    a->setContentSize(Size(20, 20));
    b->setContentSize(Size(30, 30));
    c->setContentSize(Size(40, 40));
    Menu* menu = Menu::create(a, b, c);

    // 20 + 30 + 40 high plus two gaps of 5 makes 100, so the column runs from 50 down to -50. The
    // first item's centre is at 50 - 10 = 40, the second's at 25 - 15 = 10, the third's at -10 -
    // 20 = -30.
    menu->alignItemsVerticallyWithPadding(5);
    EXPECT_EQ(a->getPosition(), Point(0, 40));
    EXPECT_EQ(b->getPosition(), Point(0, 10));
    EXPECT_EQ(c->getPosition(), Point(0, -30));

    // The same sum from left to right, starting at -50: centres at -50 + 10, -25 + 15 and 10 + 20.
    menu->alignItemsHorizontallyWithPadding(5);
    EXPECT_EQ(a->getPosition(), Point(-40, 0));
    EXPECT_EQ(b->getPosition(), Point(-10, 0));
    EXPECT_EQ(c->getPosition(), Point(30, 0));
}

} // namespace
