/*
 * Tests three layers that move their content: a scrolling layer, a paging layer with indicator
 * dots, and a rolling reel. Touches are injected and frames stepped by hand, with a wall clock
 * that moves with the frames, so swipe speeds come out the same on each run. The tests then read
 * the positions of the container or the nodes, and a Pages object counts the callbacks. The
 * fixture also puts two frames for the dots into the shared cache and takes them out again.
 */
#include "ui_support.h"

#include "ui/QMPagingLayer.h"
#include "ui/QMRollingLayer.h"
#include "ui/QMScrollLayer.h"
#include "ui/QMTouchableSpriteSimple.h"
#include "ui/QMTouchableSpriteWithSwitch.h"

#include "engine/input/InputInjection.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <cmath>
#include <vector>

using namespace engine;
using namespace engine::input;

namespace {

struct Pages : Ref {
    std::vector<int> pages;
    int stops = 0;
    void onPage(int page) { pages.push_back(page); }
    void onStop() { ++stops; }
};

class LayersTest : public uitest::UiGLTest {
protected:
    void SetUp() override
    {
        UiGLTest::SetUp();
        // Millisecond clocks move with the frames.
        director()->setWallClockMs(1'000'000);
        std::vector<unsigned char> rgba(32 * 16 * 4, 255);
        m_texture = Texture2D::createWithImage(Image::createWithRawData(rgba.data(), 32, 16, false));
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        // Both frames are cut from one 32 x 16 texture, at x 0..10 and 16..26. Their width of 10
        // is the dot size that the indicator sums below rest on.
        cache->addSpriteFrame(SpriteFrame::createWithTexture(m_texture.get(), Rect(0, 0, 10, 10)), "dot_on.png");
        cache->addSpriteFrame(SpriteFrame::createWithTexture(m_texture.get(), Rect(16, 0, 10, 10)), "dot_off.png");
        scene = runScene();
    }
    void TearDown() override
    {
        // The frame cache and the clock are shared with later tests, so what SetUp changed in them
        // is undone here.
        SpriteFrameCache::getInstance()->removeSpriteFrameByName("dot_on.png");
        SpriteFrameCache::getInstance()->removeSpriteFrameByName("dot_off.png");
        director()->useRealWallClock();
        UiGLTest::TearDown();
    }
    // A layer with its bottom-left corner at (100, 100).
    template <class T>
    T* place(T* layer)
    {
        // With the anchor in the corner, a point in the layer is the world point less 100: a touch
        // at x 150 falls at 50.
        layer->setAnchorPoint(Point(0, 0));
        layer->setPosition(Point(100, 100));
        scene->addChild(layer);
        return layer;
    }

    Scene* scene = nullptr;
    RefPtr<Texture2D> m_texture;
};

TEST_F(LayersTest, ScrollLimitsFollowTheAlignment)
{
    // From the start, the lower limit is view minus content: 200 - 600 = -400, or 100 - 300 = -200
    // for the vertical layer. Content shorter than the view, such as 100 in 200, cannot move at
    // all. Aligned to the other end, the range is shifted by the content's width, so -400..0
    // becomes 200..600.
    struct Case {
        bool horizontal, fromStart;
        float content;
        float min, max;
    } cases[] = {
        {true, true, 600, -400, 0},
        {true, true, 100, 0, 0},
        {true, false, 600, 200, 600},
        {false, true, 300, -200, 0},
    };
    for (const Case& c : cases) {
        // The fromStart value is used for the horizontal cases only.
        QMScrollLayer* layer = c.horizontal
                                   ? QMScrollLayer::horizontalScrollLayerWithSize(Size(200, 100), -128, nullptr,
                                                                                  c.fromStart, true)
                                   : QMScrollLayer::verticalScrollLayerWithSize(Size(200, 100), -128, nullptr, false);
        layer->getContainer()->setContentSize(c.horizontal ? Size(c.content, 100) : Size(200, c.content));
        EXPECT_EQ(layer->minPosition(), c.min) << c.content;
        EXPECT_EQ(layer->maxPosition(), c.max) << c.content;
        EXPECT_EQ(layer->getContainer()->getZOrder(), 1023);
    }
}

TEST_F(LayersTest, DragTakesTheTouchFromWidgetsInsideAndSwipesGlide)
{
    Sprite* bar = Sprite::createWithTexture(m_texture.get(), Rect(0, 0, 32, 4));
    QMScrollLayer* layer =
        place(QMScrollLayer::horizontalScrollLayerWithSize(Size(200, 100), -128, bar, true, true));
    layer->getContainer()->setContentSize(Size(600, 100));
    QMTouchableSpriteSimple* button = QMTouchableSpriteSimple::touchableLayerWithSize(Size(100, 100), -129, nullptr,
                                                                                      nullptr);
    button->setAnchorPoint(Point(0, 0));
    layer->getContainer()->addChild(button);
    frames(1);

    // The container follows the finger from the first move, but the button loses the touch only
    // past 20 points. At 15 points across the container is at -15 with the button still pressed;
    // at 50 it is at -50 and the press is cancelled.
    injectTouchBegan(1, 150, 150);
    frames(1);
    EXPECT_TRUE(button->isPressed());
    injectTouchMoved(1, 135, 150); // 15 points: the button keeps it
    frames(1);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(layer->getContainer()->getPositionX(), -15);
    injectTouchMoved(1, 100, 150);
    frames(1);
    EXPECT_FALSE(button->isPressed()) << "cancelled past 20 points";
    EXPECT_EQ(layer->getContainer()->getPositionX(), -50);
    // The finger is 650 points from its start, but the container stops at its lower limit, 200 -
    // 600 = -400.
    injectTouchMoved(1, -500, 150);
    frames(1);
    EXPECT_EQ(layer->getContainer()->getPositionX(), -400) << "clamped";

    // A fast swipe back: 50 points in one frame after a short drag.
    injectTouchBegan(2, 150, 150);
    frames(1);
    // Move and release come in the same frame, so the layer has to work out a speed from a single
    // step.
    injectTouchMoved(2, 200, 150);
    injectTouchEnded(2, 200, 150);
    frames(1);
    float released = layer->getContainer()->getPositionX();
    EXPECT_EQ(released, -350);
    frames(40);
    // 50 points in one frame (16 or 17 ms) is about 3000 points/s: the glide
    // adds about 150 points.
    EXPECT_NEAR(layer->getContainer()->getPositionX(), -200, 5);
}

TEST_F(LayersTest, PagingSnapsToPagesAndIndicatorsFollow)
{
    QMPagingLayer* layer = QMPagingLayer::pagingLayerWithSize(Size(200, 100), -128, "dot_off.png", "dot_on.png", 6, 0);
    Pages pages;
    layer->setCallback(&pages, qmpagingpage_selector(Pages::onPage));
    for (int i = 0; i < 3; ++i)
        layer->pushPage(Node::create());
    EXPECT_EQ(layer->getCurrentPage(), 0);
    EXPECT_EQ(layer->getContainer()->getContentSize(), Size(600, 100));
    place(layer);
    frames(1);

    ASSERT_EQ(layer->getIndicators().size(), 3u);
    EXPECT_TRUE(layer->getIndicators()[0]->isOn());
    EXPECT_FALSE(layer->getIndicators()[1]->isOn());
    // Three 10-point dots 6 apart, centred.
    EXPECT_EQ(layer->getIndicatorNode()->getPosition(), Point(100 - 21, 0));
    // The row is 3 x 10 + 2 x 6 = 42 wide, so it starts 21 left of the middle. The third dot
    // begins at 2 x 16 = 32, and its centre is 5 further on.
    EXPECT_EQ(layer->getIndicators()[2]->getPosition(), Point(5 + 32, 5));

    // A slow drag past half a page moves on a page.
    injectTouchBegan(1, 250, 150);
    // The long wait makes the drag slow, so the page has to change by distance: 120 points is more
    // than half of the 200-point page.
    frames(30);
    injectTouchMoved(1, 130, 150);
    frames(1);
    injectTouchEnded(1, 130, 150);
    // Gives the snap to the page time to finish before the position is read.
    frames(15);
    EXPECT_EQ(layer->getCurrentPage(), 1);
    EXPECT_EQ(layer->getContainer()->getPositionX(), -200);
    EXPECT_TRUE(layer->getIndicators()[1]->isOn());
    EXPECT_FALSE(layer->getIndicators()[0]->isOn());

    // A fast swipe right goes back a page.
    injectTouchBegan(2, 150, 150);
    frames(1);
    // These 40 points are well short of half a page, so here the speed alone has to turn it.
    injectTouchMoved(2, 190, 150);
    injectTouchEnded(2, 190, 150);
    frames(15);
    EXPECT_EQ(layer->getCurrentPage(), 0);

    // Tapping the third dot.
    Point dot = layer->getIndicators()[2]->convertToWorldSpace(Point(5, 5));
    // Goes from page 0 straight to page 2, which puts the container at -2 x 200 = -400.
    injectTap(3, dot.x, dot.y);
    frames(15);
    EXPECT_EQ(layer->getCurrentPage(), 2);
    EXPECT_EQ(layer->getContainer()->getPositionX(), -400);
    EXPECT_EQ(pages.pages.back(), 2);
}

TEST_F(LayersTest, RollingStopsWithTheChosenNodeInTheMiddle)
{
    QMRollingLayer* reel = place(QMRollingLayer::rollingLayerWithSize(Size(60, 100), 40, 10));
    Pages listener;
    reel->setCallback(&listener, qmrollingstop_selector(Pages::onStop));
    for (int i = 0; i < 5; ++i) {
        Node* node = Node::create();
        node->setTag(i);
        reel->addRollingNode(node);
    }
    // Nodes sit 40 + 10 = 50 apart, starting at the middle of the 100-point view, so the third is
    // at 50 + 2 x 50 = 150. Across, it is centred in the width of 60.
    EXPECT_EQ(reel->getRollingNodes()[2]->getPosition(), Point(30, 150));

    reel->rollToTag(99);
    EXPECT_FALSE(reel->isRolling()) << "no node has that tag";

    reel->rollToTag(3);
    // The product is the whole number 125; dividing by a float keeps the fraction, giving about
    // 20.83 and not 20.
    EXPECT_FLOAT_EQ(reel->getSpeed(), 5 * 25 / 6.0f);
    // Limits the wait, so a reel that never stops fails the check below and does not hang the
    // test.
    int guard = 0;
    while (reel->isRolling() && guard++ < 2000)
        frames(1);
    EXPECT_FALSE(reel->isRolling());
    EXPECT_GT(guard, 10) << "two wraps take a while";
    EXPECT_EQ(listener.stops, 1);
    const std::vector<Node*>& nodes = reel->getRollingNodes();
    EXPECT_FLOAT_EQ(nodes[3]->getPositionY(), 50);
    // The reel repeats every 5 x 50 = 250 points, so distances from the middle are compared modulo
    // 250. Adding 1000, four full turns, keeps fmod away from negative values: node 0 should be
    // -150 from node 3, and 850 leaves 100.
    for (int i = 0; i < 5; ++i) {
        // Still 50 points apart, round the reel.
        float offset = std::fmod(nodes[static_cast<std::size_t>(i)]->getPositionY() - 50 + 1000, 250.0f);
        EXPECT_NEAR(offset, std::fmod((i - 3) * 50 + 1000, 250.0f), 1e-3f) << i;
    }

    reel->rollToTag(1);
    frames(3);
    // Comes after three frames of rolling. The chosen node has to jump to the middle at once, and
    // the listener is still told of the stop.
    reel->immediateStop();
    EXPECT_FALSE(reel->isRolling());
    EXPECT_EQ(nodes[1]->getPositionY(), 50);
    // With node 1 at 50, node 4 is three steps above it, at 50 + 3 x 50 = 200, and node 0 one step
    // below, at 0.
    EXPECT_EQ(nodes[4]->getPositionY(), 200);
    EXPECT_EQ(nodes[0]->getPositionY(), 0);
    EXPECT_EQ(listener.stops, 2);
}

} // namespace
