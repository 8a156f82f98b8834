/*
 * Follows a button through press, release, cancel and removal. The fixture puts a button in a
 * scene together with a touch recorder of lower precedence, whose log shows which touches the
 * button let through. Most tests inject touches and run a frame to deliver them; the removal test
 * calls the button's touch methods itself to control when the button dies.
 */
#include "touch_recorder.h"
#include "ui_support.h"

#include "ui/QMButton.h"

#include "engine/input/InputInjection.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"

#include <gmock/gmock.h>

using namespace engine;
using namespace engine::input;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using uitest::Clicks;
using uitest::TouchRecorder;

namespace {

// A button whose inner sprite is a bare one (no picture needed).
class SpriteButton : public QMButton {
public:
    // The sprite goes in after initWithSize, at the middle of the 80 x 40 button. It is what the
    // tests watch, since the pressed scale applies to the sprite.
    static SpriteButton* create(Ref* target, float pressedScale)
    {
        auto* button = new SpriteButton();
        EXPECT_TRUE(button->initWithSize(Size(80, 40), -128, target, qmtouch_selector(Clicks::onClick), pressedScale));
        button->autorelease();
        Sprite* sprite = Sprite::create();
        sprite->setPosition(Point(40, 20));
        button->attachSprite(sprite);
        return button;
    }
};

class ButtonTouch : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = runScene();
        clicks = new Clicks();
        clicks->release();
        button = SpriteButton::create(clicks.get(), 0.9f);
        button->setPosition(Point(300, 300)); // centred: 260..340 x 280..320
        scene->addChild(button);
        // Takes touches at 0, after the button at -128, so it logs only what the button did not
        // swallow.
        below = TouchRecorder::create(0);
        scene->addChild(below);
    }

    Scene* scene = nullptr;
    RefPtr<Clicks> clicks;
    SpriteButton* button = nullptr;
    TouchRecorder* below = nullptr;
};

TEST_F(ButtonTouch, HeldAtThePressedScaleAndBackBeforeTheCall)
{
    float scaleInCall = 0;
    // The scale is read inside the callback, because after the frame one could not tell whether it
    // was restored before the call or after it.
    clicks->onCall = [&](Ref*) { scaleInCall = button->getSprite()->getScale(); };
    injectTouchBegan(1, 300, 300);
    frames(1);
    EXPECT_FLOAT_EQ(button->getSprite()->getScale(), 0.9f);
    injectTouchEnded(1, 310, 310);
    frames(1);
    ASSERT_THAT(clicks->senders, ElementsAre(button));
    EXPECT_FLOAT_EQ(scaleInCall, 1.0f);
    EXPECT_THAT(below->log, IsEmpty()) << "a button swallows its touches";
}

TEST_F(ButtonTouch, ReleaseOutsideOrOffCallsNothing)
{
    // Both events go into one frame, so a press and release between two frames must work too.
    injectTouchBegan(1, 300, 300);
    injectTouchEnded(1, 500, 500);
    frames(1);
    EXPECT_THAT(clicks->senders, IsEmpty());
    EXPECT_FLOAT_EQ(button->getSprite()->getScale(), 1.0f);

    injectTap(1, 250, 300); // just outside
    frames(1);
    EXPECT_THAT(below->log, ElementsAre("began", "ended"));

    // A disabled button lets the touch pass: the recorder gains a second "began" and "ended",
    // making four entries.
    button->setEnabled(false);
    injectTap(1, 300, 300);
    frames(1);
    EXPECT_THAT(clicks->senders, IsEmpty());
    EXPECT_EQ(below->log.size(), 4u);
}

TEST_F(ButtonTouch, CancelRestoresTheScale)
{
    injectTouchBegan(1, 300, 300);
    frames(1);
    injectTouchCancelled(1);
    frames(1);
    EXPECT_FALSE(button->isPressed());
    EXPECT_FLOAT_EQ(button->getSprite()->getScale(), 1.0f);
    EXPECT_THAT(clicks->senders, IsEmpty());
}

TEST_F(ButtonTouch, ButtonRemovedByItsCallbackSurvivesTheRelease)
{
    // Running a frame drops the reference still pending from autorelease. Without this the button
    // would outlive its removal and the test would prove nothing.
    frames(1); // the scene holds the only reference
    clicks->onCall = [](Ref* sender) { static_cast<Node*>(sender)->removeFromParentAndCleanup(true); };
    RefPtr<Touch> touch(new Touch(1, Point(300, 300)));
    touch->release();
    // Holds the sprite so that its scale can be read after the button is gone. It is taken before
    // the live objects are counted, as is the touch, so neither disturbs the comparison.
    RefPtr<Sprite> sprite(button->getSprite());
    long before = Ref::liveObjects();
    ASSERT_TRUE(button->touchBegan(touch.get()));
    // The callback drops the scene's reference in the middle of this call, so the button has to
    // stay alive until the call has finished.
    button->touchEnded(touch.get());
    // The button is only an address to compare by now and must not be used.
    EXPECT_THAT(clicks->senders, ElementsAre(button));
    EXPECT_LT(Ref::liveObjects(), before) << "the button is gone once the release is done";
    EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f);
}

} // namespace
