#include "touch_recorder.h"
#include "ui_support.h"

#include "ui/PageLayer.h"
#include "ui/PageLayerDelegate.h"

#include "engine/base/Array.h"
#include "engine/input/InputInjection.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;
using namespace engine::input;

namespace {

class StatusLog : public PageLayerDelegate {
public:
    void setObjectStatus(bool settled) override { reports.push_back(settled); }
    std::vector<bool> reports;
};

// A window-wide carousel of five items, tags 0 to 4, 568 points apart in a
// container 2840 wide: at container x = 0 item 0 stands at the window's
// centre, at x = -568 item 1, and so on.
class PageLayerTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = runScene();
        items = Array::create();
        Node* container = Node::create();
        container->setContentSize(Size(2840, 640));
        for (int i = 0; i < 5; ++i) {
            Node* item = Node::create();
            item->setContentSize(Size(100, 100));
            item->setAnchorPoint(Point(0.5f, 0.5f));
            item->setPosition(Point(568.0f + 568.0f * static_cast<float>(i), 320));
            item->setTag(i);
            container->addChild(item);
            items->addObject(item);
        }
        page = PageLayer::createWithArray(Size(1136, 640), items.get());
        ASSERT_NE(page, nullptr);
        page->setContainer(container);
        page->setDirection(ScrollPageViewDirectionHorizontal);
        page->setPageLayerDelegate(&status);
        scene->addChild(page);
        frames(1);
    }
    Node* item(int i) const { return static_cast<Node*>(items->objectAtIndex(static_cast<std::size_t>(i))); }
    float x() const { return page->getContainer()->getPositionX(); }
    // A finger from the middle, `steps` moves of dx each, one per frame.
    void drag(int id, float dx, int steps, bool lift = true)
    {
        float at = 568;
        injectTouchBegan(id, at, 320);
        frames(1);
        for (int i = 0; i < steps; ++i) {
            at += dx;
            injectTouchMoved(id, at, 320);
            frames(1);
        }
        if (lift) {
            injectTouchEnded(id, at, 320);
            frames(1);
        }
    }

    Scene* scene = nullptr;
    RefPtr<Array> items;
    PageLayer* page = nullptr;
    StatusLog status;
};

TEST_F(PageLayerTest, ReleaseSnapsToTheNearestPageOrBackInsideTheLimits)
{
    // The first 10-point move is under the 14-point threshold, the second
    // starts the drag without moving, the rest move 10 points each.
    struct Case {
        const char* name;
        float dx;
        int steps;
        float released; // the container when the finger lifts
        float rest;
    };
    const Case cases[] = {
        {"200 short of the next page: back", -10, 22, -200, 0},
        {"300 on: on to the next page", -10, 32, -300, -568},
        {"pulled right of 0: back to 0", 10, 12, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->getContainer()->setPosition(Point::ZERO);
        drag(1, c.dx, c.steps, false);
        EXPECT_FLOAT_EQ(x(), c.released);
        injectTouchEnded(1, 568 + c.dx * static_cast<float>(c.steps), 320);
        frames(40);
        EXPECT_FLOAT_EQ(x(), c.rest);
    }
}

TEST_F(PageLayerTest, TheSnapTakesAFractionOfASecond)
{
    drag(1, 10, 12);
    // Glide frames first, then a 0.15 s move back to 0.
    frames(3);
    EXPECT_GT(x(), 0);
    frames(12);
    EXPECT_FLOAT_EQ(x(), 0);
}

TEST_F(PageLayerTest, AMoveUnderTheThresholdNeitherMovesNorSnaps)
{
    page->getContainer()->setPosition(Point(-100, 0));
    drag(1, 13, 1);
    frames(30);
    EXPECT_FLOAT_EQ(x(), -100);
}

TEST_F(PageLayerTest, ItemsScaleAndDarkenWithTheirDistanceFromTheCentre)
{
    // Item 1 gets a mask holder and a badge.
    LayerColor* mask = LayerColor::create(Color4B(0, 0, 0, 255));
    Node* holder = Node::create();
    holder->addChild(mask, 0, PageLayer::kMaskTag);
    item(1)->addChild(holder, 0, PageLayer::kMaskHolderTag);
    Node* badge = Node::create();
    item(1)->addChild(badge, 0, PageLayer::kBadgeTag);

    struct Case {
        float containerX;
        float scale1; // item 1
        std::uint8_t mask1;
        std::uint8_t badge1;
    };
    const Case cases[] = {
        {-568, 3.1f, 0, 255},       // item 1 centred
        {-284, 2.35f, 63, 0},       // a quarter window away
        {0, 1.6f, 127, 0},          // half a window away
        {568, 0.1f, 255, 0},        // a whole window away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.containerX);
        page->getContainer()->setPosition(Point(c.containerX, 0));
        frames(1);
        EXPECT_NEAR(item(1)->getScale(), c.scale1, 1e-4);
        EXPECT_EQ(mask->getOpacity(), c.mask1);
        EXPECT_EQ(badge->getOpacity(), c.badge1);
        EXPECT_NEAR(badge->getScale() * item(1)->getScale(), 1.0f, 1e-4);
    }
}

TEST_F(PageLayerTest, CurrentItemAndSettledStatus)
{
    struct Case {
        float containerX;
        int current;
        bool settled;
    };
    const Case cases[] = {
        {0, 0, true}, {-568, 1, true}, {-570, 1, true}, {10, -1, false}, {9.9f, 0, false}, {-100, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.containerX);
        page->getContainer()->setPosition(Point(c.containerX, 0));
        status.reports.clear();
        frames(2);
        EXPECT_EQ(page->getCurVideoIndex(), c.current);
        EXPECT_EQ(status.reports, std::vector<bool>(2, c.settled));
    }
}

TEST_F(PageLayerTest, OnlyALoneClaimedFingerDrags)
{
    auto* below = uitest::TouchRecorder::create(10);
    scene->addChild(below);
    frames(1);

    // Two fingers down before either drags: both claimed, nothing moves.
    injectTouchBegan(1, 568, 320);
    injectTouchBegan(2, 700, 320);
    frames(1);
    EXPECT_EQ(page->getTrackedTouchCount(), 2u);
    for (int i = 1; i <= 5; ++i) {
        injectTouchMoved(1, 568.0f - 20.0f * static_cast<float>(i), 320);
        frames(1);
    }
    EXPECT_FLOAT_EQ(x(), 0);

    // The second lifts: the first starts afresh from where it is, no jump.
    injectTouchEnded(2, 700, 320);
    frames(1);
    injectTouchMoved(1, 448, 320); // 20: starts the drag
    frames(1);
    injectTouchMoved(1, 438, 320);
    frames(1);
    EXPECT_FLOAT_EQ(x(), -10);

    // A third finger during the drag is neither tracked nor claimed.
    injectTouchBegan(3, 900, 320);
    frames(1);
    EXPECT_EQ(page->getTrackedTouchCount(), 1u);
    injectTouchEnded(3, 900, 320);

    // A cancelled drag is dropped and still lands on a page.
    injectTouchCancelled(1);
    frames(30);
    EXPECT_EQ(page->getTrackedTouchCount(), 0u);
    EXPECT_FLOAT_EQ(x(), 0);

    // Nothing is left behind to block the next drag.
    drag(4, -10, 32);
    frames(40);
    EXPECT_FLOAT_EQ(x(), -568);
}

TEST_F(PageLayerTest, PageViewTurnsOnePageWidthTheWayTheFingerWent)
{
    page->setIsPageView(true);
    page->getContainer()->setPosition(Point(-1136, 0));
    drag(1, 10, 5); // follows the finger 30 to the right, then a page on
    frames(30);
    EXPECT_FLOAT_EQ(x(), -1136 + 30 + 568);
    drag(1, -10, 5);
    frames(30);
    EXPECT_FLOAT_EQ(x(), -538 - 30 - 568);
    // A page past the right limit is not turned to.
    page->getContainer()->setPosition(Point(-300, 0));
    drag(1, 10, 3);
    frames(30);
    EXPECT_FLOAT_EQ(x(), -290);
}

TEST_F(PageLayerTest, DoesNotSwallowTouches)
{
    auto* below = uitest::TouchRecorder::create(10);
    scene->addChild(below);
    frames(1);
    drag(1, -10, 3);
    EXPECT_EQ(below->log, (std::vector<std::string>{"began", "moved", "moved", "moved", "ended"}));
}

} // namespace
