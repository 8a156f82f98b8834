/*
 * Checks how a ScrollView clips its content, follows a finger and shares touches with what it
 * contains. Clipping is judged from pixels read on both sides of the view's border; scrolling from
 * the content offset, which moves the container inside the view and is zero or negative at rest.
 * Touches and animations advance only with drawn frames of 1/60 s, so the frame counts below are
 * durations. Views go into the scene before a frame is drawn and a finger put down.
 */
#include "widgets_support.h"

#include "engine/render/GL.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/ScrollViewDelegate.h"

using namespace engine;
using rendertest::colorNear;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlack(0, 0, 0, 255);

// Counts the calls only; the offset itself is read from the view.
class ScrollCounter : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    int scrolls = 0;
};

class ScrollViewTest : public widgettest::WidgetTest {};

struct ClipCase {
    const char* name;
    float parentScale;
    Rect expected; // the view in window points
};

TEST_F(ScrollViewTest, DrawsOnlyInsideTheViewRectangle)
{
    // The parent's scale applies to the view's position as well as its size: (200, 200) becomes
    // (100, 100) and 200 x 100 becomes 100 x 50.
    const ClipCase cases[] = {
        {"plain", 1.0f, Rect(200, 200, 200, 100)},
        {"scaled parent", 0.5f, Rect(100, 100, 100, 50)},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->setScale(c.parentScale);
        ScrollView* view = ScrollView::create(Size(200, 100));
        view->setPosition(200, 200);
        // Content far larger than the view on every side.
        Scale9Sprite* content = solid(Color3B::RED, 800, 600);
        // In the view's own points the content spans -300..500 by -250..350 around a view of
        // 0..200 by 0..100, so red would show on all four sides without clipping.
        content->setPosition(-300, -250);
        view->getContainer()->addChild(content);
        parent->addChild(view);
        scene()->addChild(parent);
        frame();
        EXPECT_EQ(view->getViewRect(), c.expected);

        std::vector<unsigned char> rgba = pixels();
        const Rect& r = c.expected;
        // The maximum edges are exclusive: a view from 200 to 400 has its last pixel at 399, and
        // 400 must already be black.
        int minX = static_cast<int>(r.getMinX()), maxX = static_cast<int>(r.getMaxX()) - 1;
        int minY = static_cast<int>(r.getMinY()), maxY = static_cast<int>(r.getMaxY()) - 1;
        int midX = static_cast<int>(r.getMidX()), midY = static_cast<int>(r.getMidY());
        for (auto [x, y] : {std::pair{minX, minY}, {maxX, maxY}, {midX, midY}})
            EXPECT_TRUE(colorNear(pixel(rgba, x, y), kRed)) << "inside at (" << x << ", " << y << ")";
        for (auto [x, y] : {std::pair{minX - 1, midY}, {maxX + 1, midY}, {midX, minY - 1}, {midX, maxY + 1}})
            EXPECT_TRUE(colorNear(pixel(rgba, x, y), kBlack)) << "outside at (" << x << ", " << y << ")";
        // A scissor test left on would also limit later drawing and clearing.
        EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE) << "the scissor test is switched off again";
        // Takes the view away so that the next case is drawn alone.
        parent->removeFromParentAndCleanup(true);
    }
}

TEST_F(ScrollViewTest, NestedViewsClipToBothRectangles)
{
    ScrollView* outer = ScrollView::create(Size(200, 200));
    outer->setPosition(100, 100);
    ScrollView* inner = ScrollView::create(Size(200, 200));
    inner->setPosition(100, 100); // (200, 200) in the window: only a quarter is inside outer
    // Outer covers 100..299 and inner 200..399 both ways, and the content fills all of inner.
    // (310, 250) is inside inner but outside outer, so it turns red if the inner clip replaces the
    // outer one instead of being cut with it.
    Scale9Sprite* content = solid(Color3B::RED, 400, 400);
    inner->getContainer()->addChild(content);
    outer->getContainer()->addChild(inner);
    scene()->addChild(outer);
    frame();
    std::vector<unsigned char> rgba = pixels();
    EXPECT_TRUE(colorNear(pixel(rgba, 250, 250), kRed));
    EXPECT_TRUE(colorNear(pixel(rgba, 310, 250), kBlack)) << "outside the outer view";
    EXPECT_TRUE(colorNear(pixel(rgba, 250, 310), kBlack)) << "outside the outer view";
}

TEST_F(ScrollViewTest, FollowsADragAlongItsDirectionThenSettlesWithinItsLimits)
{
    ScrollView* view = ScrollView::create(Size(200, 100));
    view->setPosition(100, 100);
    view->setDirection(ScrollView::Direction::Vertical);
    view->setContainerSize(Size(200, 400));
    ScrollCounter counter;
    view->setDelegate(&counter);
    scene()->addChild(view);
    // A 400 high container in a 100 high view can move between 100 - 400 = -300 and 0. Starting at
    // the low end leaves room for the upward drag.
    view->setContentOffset(view->minContainerOffset());
    frame();
    ASSERT_EQ(view->getContentOffset(), Point(0, -300));

    press(200, 110);
    move(205, 130); // past the start threshold: the drag begins, nothing moves yet
    EXPECT_EQ(view->getContentOffset(), Point(0, -300));
    move(260, 160);
    move(300, 190);
    // From 130 up to 190 is 60, so -300 + 60 = -240. The finger's sideways way from 205 to 300 is
    // ignored.
    EXPECT_EQ(view->getContentOffset(), Point(0, -240)) << "vertical only, by the finger's way";
    EXPECT_GT(counter.scrolls, 0);

    // The release glides on past the top limit and springs back to it.
    release(300, 190);
    // Two seconds, enough for the glide and the spring back to end.
    frames(120);
    EXPECT_EQ(view->getContentOffset(), Point(0, 0));
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, SmallFingerJitterDoesNotScroll)
{
    ScrollView* view = ScrollView::create(Size(200, 100));
    view->setPosition(100, 100);
    view->setContainerSize(Size(400, 400));
    scene()->addChild(view);
    frame();
    press(200, 150);
    // Five points each way is too little to begin a drag, unlike the 20 points up in the test
    // above.
    move(205, 155);
    release(205, 155);
    frames(30);
    EXPECT_EQ(view->getContentOffset(), Point(0, 0));
    EXPECT_FALSE(view->isTouchMoved());
}

TEST_F(ScrollViewTest, RefusesTouchesOutsideItOrWhenHidden)
{
    ScrollView* view = ScrollView::create(Size(200, 100));
    view->setPosition(100, 100);
    view->setContainerSize(Size(400, 400));
    Node* parent = Node::create();
    parent->addChild(view);
    scene()->addChild(parent);
    frame();

    press(50, 50);
    // Read while the finger is still down, as lifting it would end the touch anyway.
    EXPECT_EQ(view->getTouchCount(), 0u);
    release(50, 50);

    parent->setVisible(false);
    // This point is inside the view, so only the hidden parent can be the reason for the refusal.
    press(200, 150);
    EXPECT_EQ(view->getTouchCount(), 0u);
    release(200, 150);
}

TEST_F(ScrollViewTest, LetsButtonsInsideGetTheTouchToo)
{
    ScrollView* view = ScrollView::create(Size(400, 300));
    view->setPosition(100, 100);
    view->setContainerSize(Size(800, 600));
    int clicks = 0;
    ControlButton* button = ControlButton::create(solid(Color3B::WHITE, 100, 60));
    button->setPreferredSize(Size(100, 60));
    button->setPosition(200, 150);
    button->addHandlerForControlEvents([&clicks](Ref*, Control::EventType) { ++clicks; }, Control::TouchUpInside);
    view->getContainer()->addChild(button);
    scene()->addChild(view);
    frame();

    // The button's centre: (200, 150) in the container plus the view's (100, 100), with the
    // content not scrolled.
    press(300, 250);
    EXPECT_EQ(view->getTouchCount(), 1u) << "the view is served first";
    EXPECT_TRUE(button->isHighlighted()) << "and does not swallow";
    release(300, 250);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesAfterItsDuration)
{
    ScrollView* view = ScrollView::create(Size(200, 100));
    view->setContainerSize(Size(400, 400));
    ScrollCounter counter;
    view->setDelegate(&counter);
    scene()->addChild(view);
    frame();

    view->setContentOffsetInDuration(Point(-100, -50), 0.25f);
    // 0.25 s is 15 frames, so after 5 the offset must be on its way but not there yet. The 20 that
    // follow leave ten to spare.
    frames(5);
    Point halfway = view->getContentOffset();
    EXPECT_LT(halfway.x, 0);
    EXPECT_GT(halfway.x, -100);
    frames(20);
    EXPECT_EQ(view->getContentOffset(), Point(-100, -50));
    EXPECT_GE(counter.scrolls, 15) << "told every frame of the animation";
}

} // namespace
