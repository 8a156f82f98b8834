/*
 * Sends touch sequences to a radio menu and checks three results: the stored choice, the items
 * that look selected, and the callbacks fired. Pressing and sliding move only the look; the choice
 * follows when the finger lifts. A cancel, or a lift over an item that no move reported, puts the
 * look back on the old choice. The fixture keeps plain pointers to the items, which live as the
 * menu's children, so the menu has to stay alive while they are read.
 */
#include "touch_recorder.h"
#include "ui_support.h"

#include "ui/RadioMenu.h"

#include "engine/input/InputInjection.h"
#include "engine/widgets/MenuItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace engine::input;

namespace {

// Three 100 x 50 items side by side across the window's middle row:
// A at x 368, B at 568, C at 768 (y 320). A is the choice at start.
class RadioMenuTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = runScene();
        const char* names[] = {"A", "B", "C"};
        std::vector<MenuItem*> list;
        for (int i = 0; i < 3; ++i) {
            std::string name = names[i];
            // The name is captured by value, because the callback runs long after the loop's
            // string is gone.
            MenuItem* item = MenuItem::create([this, name](Ref*) { activations.push_back(name); });
            item->setContentSize(Size(100, 50));
            // Offsets from the menu's own position: -200, 0 and 200 around x 568 give 368, 568 and
            // 768.
            item->setPosition(Point(-200.0f + 200.0f * static_cast<float>(i), 0));
            items.push_back(item);
            list.push_back(item);
        }
        menu = RadioMenu::createWithItems(list);
        ASSERT_NE(menu, nullptr);
        // The look and the stored choice are set by separate calls, and both have to name A for a
        // consistent start.
        items[0]->selected();
        menu->setSelectedItem_(items[0]);
        scene->addChild(menu);
        frames(1);
    }

    // Names of the items that show selected.
    std::vector<std::string> selectedLooks() const
    {
        // Lists every match in item order, so comparing with a one-name vector also proves that no
        // second item looks selected.
        std::vector<std::string> out;
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i)
            if (items[static_cast<std::size_t>(i)]->isSelected())
                out.push_back(names[i]);
        return out;
    }
    // Compares pointers, so index 0, 1 or 2 gives A, B or C. A null choice gives "none".
    std::string choice() const
    {
        for (int i = 0; i < 3; ++i)
            if (menu->getSelectedItem_() == items[static_cast<std::size_t>(i)])
                return std::string(1, static_cast<char>('A' + i));
        return "none";
    }

    Scene* scene = nullptr;
    RadioMenu* menu = nullptr;
    std::vector<MenuItem*> items;
    std::vector<std::string> activations;
};

constexpr float kY = 320;
// kNowhere is 232 points to the right of C's position, and the items are only 100 wide, so it hits
// none of them.
constexpr float kA = 368, kB = 568, kC = 768, kNowhere = 1000;

TEST_F(RadioMenuTest, EveryPressEndsWithExactlyOneChoiceShownSelected)
{
    struct Step {
        char kind; // b = began, m = moved, e = ended, c = cancelled
        // Not read for a cancelled step.
        float x;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string choice;
        std::vector<std::string> activations;
    };
    // A lift counts for the item last highlighted by a began or a moved. Sliding off every item
    // leaves B highlighted, so lifting at x 1000 still chooses B. Lifting at C without a move
    // before it finds B highlighted but not under the finger, so nothing fires and A comes back.
    const Case cases[] = {
        {"tap on B", {{'b', kB}, {'e', kB}}, "B", {"B"}},
        {"tap on the choice fires it again", {{'b', kA}, {'e', kA}}, "A", {"A"}},
        {"press B, slide to C, lift on C", {{'b', kB}, {'m', kC}, {'e', kC}}, "C", {"C"}},
        {"press B, slide off every item, lift", {{'b', kB}, {'m', kNowhere}, {'e', kNowhere}}, "B", {"B"}},
        {"press B, lift over C unreported", {{'b', kB}, {'e', kC}}, "A", {}},
        {"press B, cancelled", {{'b', kB}, {'c', 0}}, "A", {}},
        {"press the choice, slide to B, cancelled", {{'b', kA}, {'m', kB}, {'c', 0}}, "A", {}},
        {"press the choice, lift over B unreported", {{'b', kA}, {'e', kB}}, "A", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to A as the choice.
        for (MenuItem* item : items)
            item->unselected();
        items[0]->selected();
        menu->setSelectedItem_(items[0]);
        activations.clear();

        for (const Step& step : c.steps) {
            switch (step.kind) {
            case 'b': injectTouchBegan(1, step.x, kY); break;
            case 'm': injectTouchMoved(1, step.x, kY); break;
            case 'e': injectTouchEnded(1, step.x, kY); break;
            default: injectTouchCancelled(1); break;
            }
            // A frame after each step lets the menu handle one touch event before the next is
            // injected.
            frames(1);
        }
        EXPECT_EQ(choice(), c.choice);
        EXPECT_EQ(selectedLooks(), std::vector<std::string>{c.choice});
        EXPECT_EQ(activations, c.activations);
        // Tracking has to end after a lift and a cancel alike, since a menu that still tracks a
        // finger does not claim the next press.
        EXPECT_FALSE(menu->isTracking());
    }
}

TEST_F(RadioMenuTest, WhilePressedOnlyThePressedItemLooksSelected)
{
    injectTouchBegan(1, kB, kY);
    frames(1);
    EXPECT_EQ(selectedLooks(), std::vector<std::string>{"B"});
    injectTouchMoved(1, kC, kY);
    frames(1);
    EXPECT_EQ(selectedLooks(), std::vector<std::string>{"C"});
    // Over no item nothing changes.
    injectTouchMoved(1, kNowhere, kY);
    frames(1);
    EXPECT_EQ(selectedLooks(), std::vector<std::string>{"C"});
    // The choice is still A while the finger slides; the lift then takes C, the last item
    // highlighted, although the finger is over nothing.
    EXPECT_EQ(choice(), "A");
    injectTouchEnded(1, kNowhere, kY);
    frames(1);
    EXPECT_EQ(choice(), "C");
}

TEST_F(RadioMenuTest, ASecondFingerIsNotClaimed)
{
    // The menu swallows the touches it claims, so this recorder sees only a finger that the menu
    // left alone.
    auto* below = uitest::TouchRecorder::create(0);
    scene->addChild(below);
    frames(1);

    injectTouchBegan(1, kB, kY);
    injectTouchBegan(2, kC, kY);
    frames(1);
    EXPECT_FALSE(items[2]->isSelected());
    // The menu swallowed only the first finger.
    EXPECT_EQ(below->log, std::vector<std::string>{"began"});

    // Lifting the unclaimed finger first must not end the press on B, or B would not fire
    // afterwards.
    injectTouchEnded(2, kC, kY);
    injectTouchEnded(1, kB, kY);
    frames(1);
    EXPECT_EQ(choice(), "B");
    EXPECT_EQ(activations, std::vector<std::string>{"B"});
}

TEST_F(RadioMenuTest, LeavingTheSceneMidPressRestoresTheChoice)
{
    injectTouchBegan(1, kB, kY);
    frames(1);
    // Without this reference the removal could free the menu, and with it the items that
    // selectedLooks() reads.
    RefPtr<RadioMenu> keep(menu);
    menu->removeFromParent();
    // No frame and no further touch comes in between, so the removal itself has to drop the press
    // and restore the look.
    EXPECT_EQ(selectedLooks(), std::vector<std::string>{"A"});
    EXPECT_FALSE(menu->isTracking());
}

TEST(RadioMenuCreate, NullTerminatedListTakesTheItemsBeforeTheNull)
{
    // There is no fixture here, so the test brings its own pool for the autoreleased objects, and
    // it has to exist before the first create().
    engine::AutoreleasePool pool;
    MenuItem* a = MenuItem::create();
    MenuItem* b = MenuItem::create();
    RadioMenu* menu = RadioMenu::create(a, b, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildrenCount(), 2u);
    EXPECT_EQ(RadioMenu::createWithItem(MenuItem::create())->getChildrenCount(), 1u);
}

} // namespace
