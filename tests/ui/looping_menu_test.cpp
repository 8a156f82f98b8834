#include "ui_support.h"

#include "ui/LoopingMenu.h"

#include "engine/base/Array.h"
#include "engine/input/InputInjection.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/Settings.h"
#include "engine/widgets/MenuItem.h"

#include <string>
#include <vector>

using namespace engine;
using namespace engine::input;

namespace {

// Seven 200-point items, the middle one centred on the screen.
class LoopingMenuTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_savedDpi = Settings::shared().getString("deviceDpi", "320");
        Settings::shared().set("deviceDpi", "320");
        m_observer = Node::create();
        for (const char* name : {LoopingMenu::kMoveNotification, LoopingMenu::kTouchEndNotification,
                                 LoopingMenu::kStopNotification})
            NotificationCenter::getInstance()->addObserver(
                m_observer.get(), [this, name](Ref* object) { posted.push_back(object ? "object" : name); }, name);
        scene = runScene();
        Array* items = Array::create();
        for (int i = 0; i < 7; ++i) {
            MenuItem* item = MenuItem::create();
            item->setContentSize(Size(200, 100));
            item->setPosition(Point(-600.0f + static_cast<float>(200 * i), 0));
            item->setTag(i);
            items->addObject(item);
            m_items.push_back(item);
        }
        menu = LoopingMenu::createWithArray(items);
        scene->addChild(menu);
        frames(1);
    }
    void TearDown() override
    {
        NotificationCenter::getInstance()->removeAllObservers(m_observer.get());
        Settings::shared().set("deviceDpi", m_savedDpi);
        UiTest::TearDown();
    }
    float x(int tag) const { return m_items[static_cast<std::size_t>(tag)]->getPositionX(); }
    // Moves the finger by each step, one frame per step.
    void drag(Point& at, const std::vector<float>& steps)
    {
        for (float step : steps) {
            at.x += step;
            injectTouchMoved(1, at.x, at.y);
            frames(1);
        }
    }

    Scene* scene = nullptr;
    LoopingMenu* menu = nullptr;
    std::vector<std::string> posted;
    std::vector<MenuItem*> m_items;

private:
    RefPtr<Node> m_observer;
    std::string m_savedDpi;
};

TEST_F(LoopingMenuTest, SlowMovesDoNothingAndTheLeftItemWrapsBehindTheRight)
{
    EXPECT_EQ(menu->getTouchPriority(), -100);
    Point at(568, 320);
    injectTouchBegan(1, at.x, at.y);
    frames(1);
    EXPECT_TRUE(menu->isTouching());

    // 13 points is under 0.04375 inch at 320 dpi (14 points), however far
    // the finger gets in total.
    drag(at, {-13, -13, -13, -13});
    EXPECT_EQ(x(0), -600);
    EXPECT_TRUE(posted.empty());

    drag(at, {-20});
    EXPECT_EQ(posted, std::vector<std::string>{"LoopingMenu_Move"});
    EXPECT_EQ(x(0), -620);
    // Once moving, small moves count too.
    drag(at, {-5, -45});
    EXPECT_EQ(posted.size(), 1u);
    // Item 0's right edge passed the screen's left edge: it went behind item 6.
    EXPECT_EQ(x(6), 600 - 70);
    EXPECT_EQ(x(0), x(6) + 200);
    EXPECT_EQ(x(1), -400 - 70);
    EXPECT_EQ(menu->getSpeed(), -45);

    // The item nearest the centre is the largest; far ones stop at 0.725.
    EXPECT_FLOAT_EQ(m_items[3]->getScale(), 1 - 1.1f * 70 * 70 / (1136.0f * 1136.0f));
    EXPECT_FLOAT_EQ(m_items[0]->getScale(), 0.725f);

    // Mostly vertical moves only set the speed.
    at.y += 60;
    injectTouchMoved(1, at.x - 10, at.y);
    frames(1);
    EXPECT_EQ(x(3), -70);
    EXPECT_EQ(menu->getSpeed(), -10);
}

TEST_F(LoopingMenuTest, ReleasePostsAtOnceAndTheGlideStopsWhenSlow)
{
    Point at(568, 320);
    injectTouchBegan(1, at.x, at.y);
    frames(1);
    drag(at, {30, 25});
    injectTouchEnded(1, at.x, at.y);
    frames(1);
    EXPECT_EQ(posted, (std::vector<std::string>{"LoopingMenu_Move", "LoopingMenu_TouchEnd"}));
    EXPECT_FALSE(menu->isTouching());

    // The glide's first step runs in the release's own frame.
    EXPECT_FLOAT_EQ(x(3), 55 + 25 * 0.9f);
    frames(1);
    EXPECT_FLOAT_EQ(x(3), 55 + 25 * 0.9f + 25 * 0.81f);
    // 25 * 0.9^n falls to 0.04375 or less at the 61st step.
    frames(58);
    EXPECT_EQ(posted.size(), 2u);
    frames(1);
    EXPECT_EQ(posted.back(), "LoopingMenu_Stop");
    EXPECT_EQ(menu->getSpeed(), 0);
    float before = x(3);
    frames(3);
    EXPECT_EQ(x(3), before);
    EXPECT_EQ(posted.size(), 3u);
}

TEST_F(LoopingMenuTest, CancelledTouchPostsNothingAndDoesNotGlide)
{
    Point at(568, 320);
    injectTouchBegan(1, at.x, at.y);
    frames(1);
    injectTouchCancelled(1);
    frames(5);
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(menu->isTouching());
    EXPECT_EQ(x(3), 0);

    // A hidden menu takes no touch.
    menu->setVisible(false);
    injectTouchBegan(2, at.x, at.y);
    frames(1);
    EXPECT_FALSE(menu->isTouching());
}

TEST(LoopingMenuItems, FindsTheOuterItemsFirstOnTies)
{
    EXPECT_EQ(LoopingMenu::findLeftItem(Array::create()), nullptr);
    Array* items = Array::create();
    std::vector<Node*> nodes;
    for (float position : {50.0f, -10.0f, 90.0f, -10.0f, 90.0f}) {
        Node* node = Node::create();
        node->setPositionX(position);
        items->addObject(node);
        nodes.push_back(node);
    }
    EXPECT_EQ(LoopingMenu::findLeftItem(items), nodes[1]);
    EXPECT_EQ(LoopingMenu::findRightItem(items), nodes[2]);
}

} // namespace
