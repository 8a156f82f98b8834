/*
 * Tests how touch layers decide whether a touch is theirs, when a release counts as a click, and
 * how one layer takes a touch away from another. Most tests build a small scene, inject touches,
 * run a frame so that they are handled, and then read the list of clicks or a recorder in the same
 * scene. Dragger stands in for a scrolling layer, and DyingArea reports the state it was in when
 * it was destroyed.
 */
#include "touch_recorder.h"
#include "ui_support.h"

#include "ui/QMLayer.h"
#include "ui/QMTouchableSpriteSimple.h"

#include "engine/input/InputInjection.h"
#include "engine/input/Touch.h"
#include "engine/scene/DrawNode.h"

#include <gmock/gmock.h>

using namespace engine;
using namespace engine::input;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using uitest::Clicks;
using uitest::TouchRecorder;

namespace {

// Claims the touch at its start and takes it over at the first move, as a
// scroll layer does once a drag starts.
class Dragger : public QMLayer {
public:
    static Dragger* create()
    {
        auto* layer = createAutoreleased<Dragger>();
        layer->setTouchPriority(-200);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool touchBegan(Touch*) override { return true; }
    void touchMoved(Touch* touch) override
    {
        ++moves;
        // The claim is repeated at each move, so claiming a touch that is already taken over has
        // to be harmless.
        claimTouch(touch);
    }
    void touchEnded(Touch*) override { ++ends; }
    int moves = 0;
    int ends = 0;
};

// Notes whether the release had been fully handled when it went away.
class DyingArea : public QMTouchableSpriteSimple {
public:
    // Reports through a pointer, since the object cannot be asked afterwards. The bool it points
    // to must outlive the area, and without a pointer nothing is written.
    ~DyingArea() override
    {
        if (destroyedWhilePressed)
            *destroyedWhilePressed = m_pressed;
    }
    bool* destroyedWhilePressed = nullptr;
};

class LayerTouch : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = runScene();
        // The RefPtr takes a reference of its own, so the one from new is given back and the
        // RefPtr alone keeps the object alive.
        clicks = new Clicks();
        clicks->release();
    }
    // 100 x 100 centred on (200, 200).
    QMTouchableSpriteSimple* area()
    {
        auto* a = QMTouchableSpriteSimple::touchableLayerWithSize(Size(100, 100), -128, clicks.get(),
                                                                  qmtouch_selector(Clicks::onClick));
        a->setPosition(Point(200, 200));
        return a;
    }
    void tap(float x, float y)
    {
        injectTap(1, x, y);
        frames(1);
    }

    Scene* scene = nullptr;
    RefPtr<Clicks> clicks;
};

TEST_F(LayerTouch, BareLayerHasTheWidgetDefaultsAndClaimsNothing)
{
    QMLayer* layer = QMLayer::create();
    EXPECT_EQ(layer->getTouchPriority(), -128);
    EXPECT_FALSE(layer->isSwallowsTouches());
    EXPECT_EQ(layer->getTouchRect(), Rect::ZERO);
    ASSERT_NE(layer->getDebugDrawNode(), nullptr);
    EXPECT_EQ(layer->getDebugDrawNode()->getZOrder(), 10);
    EXPECT_EQ(layer->getOpacity(), 0);

    layer->setTouchEnabled(true);
    scene->addChild(layer);
    TouchRecorder* below = TouchRecorder::create(0);
    scene->addChild(below);
    tap(10, 10);
    EXPECT_THAT(below->log, ElementsAre("began", "ended"));
}

TEST_F(LayerTouch, InsideTestFollowsScaleAndTheTouchRectangle)
{
    QMTouchableSpriteSimple* a = area();
    scene->addChild(a);
    Touch touch(1, Point(160, 160));
    // At full size the area covers 150..250, so (160, 160) is inside. At half scale it shrinks to
    // 175..225 around the same centre, which leaves that point out but still holds (180, 180).
    EXPECT_TRUE(a->isTouchInside(&touch));
    a->setScale(0.5f);
    EXPECT_FALSE(a->isTouchInside(&touch));
    touch.moveTo(Point(180, 180));
    EXPECT_TRUE(a->isTouchInside(&touch));
    // The point is still within the area but beyond 170, so the touch rectangle has to be checked
    // as well as the area's own bounds.
    a->setTouchRect(Rect(0, 0, 170, 170));
    EXPECT_FALSE(a->isTouchInside(&touch));
}

TEST_F(LayerTouch, AreaCallsOnlyForAReleaseInside)
{
    QMTouchableSpriteSimple* a = area();
    scene->addChild(a);
    tap(200, 200);
    ASSERT_THAT(clicks->senders, ElementsAre(a));
    EXPECT_FALSE(a->isPressed());

    injectTouchBegan(1, 200, 200);
    injectTouchEnded(1, 400, 400);
    frames(1);
    EXPECT_EQ(clicks->senders.size(), 1u);
    EXPECT_TRUE(a->isPressed()) << "a release outside leaves the area pressed";

    // The area is still marked as pressed from the touch before. A tap that starts and ends
    // outside must not turn that mark into a click.
    tap(10, 10);
    EXPECT_EQ(clicks->senders.size(), 1u);
}

TEST_F(LayerTouch, AreaInsideAHiddenParentTakesNoTouch)
{
    Node* parent = Node::create();
    scene->addChild(parent);
    QMTouchableSpriteSimple* a = area();
    parent->addChild(a);
    // Only the parent is hidden and the area's own flag is untouched, so the area has to look at
    // its ancestors before it takes a touch.
    parent->setVisible(false);
    TouchRecorder* below = TouchRecorder::create(0);
    scene->addChild(below);
    tap(200, 200);
    EXPECT_THAT(clicks->senders, IsEmpty());
    EXPECT_THAT(below->log, ElementsAre("began", "ended"));
}

TEST_F(LayerTouch, ClaimTakesTheTouchOverAndCancelsItForTheOthers)
{
    QMTouchableSpriteSimple* a = area();
    scene->addChild(a);
    Dragger* dragger = Dragger::create();
    scene->addChild(dragger);

    injectTouchBegan(1, 200, 200);
    frames(1);
    EXPECT_TRUE(a->isPressed());
    // The first move makes the dragger claim the touch, which cancels it for the area. The second
    // move and the release then go on to the dragger, hence two moves and one end.
    injectTouchMoved(1, 205, 200);
    injectTouchMoved(1, 210, 200);
    injectTouchEnded(1, 210, 200);
    frames(1);
    EXPECT_FALSE(a->isPressed()) << "the area's touch was cancelled";
    EXPECT_THAT(clicks->senders, IsEmpty());
    EXPECT_EQ(dragger->moves, 2);
    EXPECT_EQ(dragger->ends, 1);
}

TEST_F(LayerTouch, AreaRemovedByItsOwnCallbackFinishesTheReleaseFirst)
{
    // Starts as true, so the final check also fails if the destructor never ran.
    bool destroyedWhilePressed = true;
    bool destroyed = false;
    {
        auto* a = new DyingArea();
        ASSERT_TRUE(a->initWithSize(Size(100, 100), -128, clicks.get(), qmtouch_selector(Clicks::onClick)));
        a->destroyedWhilePressed = &destroyedWhilePressed;
        a->setPosition(Point(200, 200));
        scene->addChild(a);
        a->release(); // the scene holds the only reference
        // Runs inside the area's own touchEnded and drops the scene's reference there. For the
        // destructor to see m_pressed as false, the area has to outlive the callback and finish
        // the release first.
        clicks->onCall = [&destroyed](Ref* sender) {
            static_cast<Node*>(sender)->removeFromParentAndCleanup(true);
            destroyed = true;
        };
        RefPtr<Touch> touch(new Touch(1, Point(200, 200)));
        touch->release();
        // The touch methods are called directly, so no dispatcher is involved that might hold a
        // reference and hide an early destruction.
        ASSERT_TRUE(a->touchBegan(touch.get()));
        // The area is gone when this returns, so from here on only the two flags may be read, not
        // the pointer.
        a->touchEnded(touch.get());
    }
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(destroyedWhilePressed) << "the area went away inside its own callback";
}

} // namespace
