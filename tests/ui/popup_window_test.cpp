/*
 * Drives popups and a touch blocker with injected touches and stepped frames, then checks touch
 * logs, opacity, parents and actions. The fixture puts a touch recorder into a running scene at a
 * priority served after the mask, so whatever a mask lets through ends up in the recorder's log.
 * Adding a popup to the scene starts its show-in, so options have to be set before the add or
 * while the show-in still runs. Finished effects are checked after kShowFrames frames, and a popup
 * that has closed needs a reference of its own to be looked at.
 */
#include "touch_recorder.h"
#include "ui_support.h"

#include "ui/PopupWindow.h"
#include "ui/QMButton.h"
#include "ui/QMTouchableSpriteSimple.h"
#include "ui/TouchForbiddenLayer.h"
#include "ui/TouchForbiddenLayerDelegate.h"

#include "engine/input/InputInjection.h"

#include <gmock/gmock.h>

using namespace engine;
using namespace engine::input;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using uitest::Clicks;
using uitest::TouchRecorder;

namespace {

constexpr int kShowFrames = 22; // a little over 0.3 s

// Content that tells when it goes away.
class Panel : public Node {
public:
    // The destructor writes to the flag, so the flag has to outlive the panel. A null pointer is
    // accepted and reports nothing.
    static Panel* create(bool* gone)
    {
        auto* panel = createAutoreleased<Panel>();
        panel->m_gone = gone;
        panel->setContentSize(Size(300, 200));
        return panel;
    }
    ~Panel() override
    {
        if (m_gone)
            *m_gone = true;
    }

private:
    bool* m_gone = nullptr;
};

class Popup : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = runScene();
        below = TouchRecorder::create(10);
        scene->addChild(below);
    }
    // Without content an empty node is used. The add starts the automatic show-in at once, so
    // tests that turn it off or change the mask opacity call create() themselves and add the popup
    // later.
    PopupWindow* open(Node* content = nullptr)
    {
        PopupWindow* popup = PopupWindow::create(content ? content : Node::create());
        scene->addChild(popup);
        return popup;
    }
    // Runs a frame after the injection, so that the tap's effects can be checked on return.
    void tap(float x, float y)
    {
        injectTap(1, x, y);
        frames(1);
    }

    Scene* scene = nullptr;
    TouchRecorder* below = nullptr;
    bool panelGone = false; // outlives the scene
};

TEST_F(Popup, ShowsInOverThreeTenthsAndEndsAt191)
{
    Node* content = Node::create();
    // The show-in has to end at the content's own scale of 0.8, not at 1.
    content->setScale(0.8f);
    PopupWindow* popup = open(content);
    EXPECT_EQ(content->getParent(), popup);
    EXPECT_EQ(content->getPosition(), Point(568, 320));
    EXPECT_EQ(content->getAnchorPoint(), Point(0.5f, 0.5f));
    frames(1);
    EXPECT_NE(popup->getActionByTag(PopupWindow::kShowInTag), nullptr);
    EXPECT_FALSE(popup->getMask()->isTouchEnabled());
    EXPECT_LT(popup->getMask()->getOpacity(), 191);

    // A tap during the show-in is swallowed by nothing and closes nothing.
    tap(50, 50);
    EXPECT_THAT(below->log, ElementsAre("began", "ended"));

    frames(kShowFrames);
    EXPECT_EQ(popup->getMask()->getOpacity(), 191);
    EXPECT_FLOAT_EQ(content->getScale(), 0.8f);
    EXPECT_TRUE(popup->getMask()->isTouchEnabled());
    EXPECT_EQ(popup->getParent(), scene);
}

TEST_F(Popup, TapOnTheMaskClosesOnceAndTheCompletionComesAfterTheRemoval)
{
    PopupWindow* popup = open();
    frames(kShowFrames);
    // Closing takes the popup out of the scene; this reference keeps it alive for the checks that
    // follow.
    RefPtr<PopupWindow> keep(popup);

    tap(50, 50);
    // The first tap starts the show-out and turns the mask's touch off, so the second falls
    // through to the recorder. The log therefore holds one began and one ended, not two pairs.
    tap(50, 50);
    EXPECT_THAT(below->log, ElementsAre("began", "ended")) << "the first tap is the mask's";
    EXPECT_NE(popup->getActionByTag(PopupWindow::kShowOutTag), nullptr);
    EXPECT_FALSE(popup->getMask()->isTouchEnabled());

    int completions = 0;
    bool removedFirst = false;
    popup->showOut([&] {
        ++completions;
        removedFirst = popup->getParent() == nullptr;
    });
    frames(kShowFrames);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(completions, 0) << "a second show-out while closing changes nothing";
    EXPECT_EQ(popup->getMask()->getOpacity(), 0);

    // The counter is still 0 here, so the final count of 1 belongs to this second popup, which is
    // closed by a call and not by a tap.
    PopupWindow* again = open();
    frames(kShowFrames);
    again->showOut([&] {
        ++completions;
        removedFirst = again->getParent() == nullptr;
    });
    frames(kShowFrames);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(removedFirst);
}

TEST_F(Popup, WithMaskTouchOffATapIsSwallowedAndThePopupStays)
{
    PopupWindow* popup = open();
    // Turns off only the closing: once shown, the mask still takes the tap.
    popup->setEnableMaskTouch(false);
    frames(kShowFrames);
    tap(50, 50);
    // Gives a show-out, had the tap started one, enough time to remove the popup.
    frames(kShowFrames);
    EXPECT_THAT(below->log, IsEmpty());
    EXPECT_EQ(popup->getParent(), scene);
}

TEST_F(Popup, MaskOpacityIsTruncatedToAByte)
{
    PopupWindow* popup = PopupWindow::create(Node::create());
    EXPECT_FLOAT_EQ(popup->getMaskOpacity(), 191.25f);
    // 127.9 becomes 127, where rounding would give 128. In the same way the default of 191.25,
    // which is 0.75 x 255, shows as 191.
    popup->setMaskOpacity(127.9f);
    scene->addChild(popup);
    frames(kShowFrames + 1);
    EXPECT_EQ(popup->getMask()->getOpacity(), 127);
}

TEST_F(Popup, WithoutAutoShowInItStaysAsBuilt)
{
    Node* content = Node::create();
    content->setScale(0.7f);
    PopupWindow* popup = PopupWindow::create(content);
    popup->setAutoShowIn(false);
    scene->addChild(popup);
    frames(kShowFrames);
    EXPECT_EQ(popup->getMask()->getOpacity(), 0);
    EXPECT_FALSE(popup->getMask()->isTouchEnabled());
    EXPECT_FLOAT_EQ(content->getScale(), 0.7f);

    // If the second showIn replaced the first, its empty completion would run instead and this
    // would stay false.
    bool shown = false;
    popup->showIn([&] { shown = true; });
    popup->showIn([] {}); // ignored while the first runs
    frames(kShowFrames);
    EXPECT_TRUE(shown);
    EXPECT_EQ(popup->getMask()->getOpacity(), 191);
}

TEST_F(Popup, ContentOwnedOnlyByItsOldParentSurvivesTheMove)
{
    // The panel is still in the scene when the test body returns, so its flag must not be a local
    // variable.
    bool& gone = panelGone;
    Node* oldParent = Node::create();
    scene->addChild(oldParent);
    Panel* panel = Panel::create(&gone);
    oldParent->addChild(panel);
    frames(1); // the old parent now holds the only reference
    ASSERT_EQ(panel->getReferenceCount(), 1u);

    // The popup has to hold the panel before the old parent lets go of it. In the other order the
    // last reference would drop and the destructor would set the flag.
    PopupWindow* popup = open(panel);
    EXPECT_FALSE(gone);
    EXPECT_EQ(panel->getParent(), popup);
    EXPECT_EQ(oldParent->getChildrenCount(), 0u);
}

TEST_F(Popup, ButtonsInsideTheContentAreServedBeforeTheMask)
{
    // The new object starts with one reference and RefPtr adds its own; the release leaves clicks
    // as the only owner.
    RefPtr<Clicks> clicks(new Clicks());
    clicks->release();
    QMButton* button =
        QMButton::buttonWithSize(Size(100, 50), -128, clicks.get(), qmtouch_selector(Clicks::onClick), 1);
    Node* content = Node::create();
    content->setContentSize(Size(100, 50));
    // This is the middle of the 100 x 50 content, which the popup centres on (568, 320), so the
    // tap at that point hits the button.
    button->setPosition(Point(50, 25));
    content->addChild(button);
    PopupWindow* popup = open(content);
    frames(kShowFrames);
    tap(568, 320);
    frames(kShowFrames);
    EXPECT_THAT(clicks->senders, ElementsAre(button));
    EXPECT_EQ(popup->getParent(), scene);
}

// Logs each call it gets. It answers false to began, yet the blocker still swallows the touch and
// goes on reporting its later events.
class Listener : public TouchForbiddenLayerDelegate {
public:
    bool onTouchBegan(Touch*) override
    {
        log.push_back("began");
        return false;
    }
    void onTouchMoved(Touch*) override { log.push_back("moved"); }
    void onTouchEnded(Touch*) override { log.push_back("ended"); }
    void onTouchCancelled(Touch*) override { log.push_back("cancelled"); }
    std::vector<std::string> log;
};

TEST_F(Popup, TouchBlockerSwallowsEveryTouchAndReportsIt)
{
    TouchForbiddenLayer* blocker = TouchForbiddenLayer::create();
    scene->addChild(blocker, 0, 101);
    // At -127 this recorder is served before the one at 10. Both logs staying empty shows that the
    // blocker comes ahead of them, and that it swallows touches even without a delegate.
    TouchRecorder* widget = TouchRecorder::create(-127);
    scene->addChild(widget);
    tap(10, 10);
    EXPECT_THAT(widget->log, IsEmpty());
    EXPECT_THAT(below->log, IsEmpty());

    Listener listener;
    blocker->setDelegate(&listener);
    injectTouchBegan(2, 10, 10);
    injectTouchMoved(2, 20, 10);
    injectTouchEnded(2, 20, 10);
    injectTouchBegan(3, 10, 10);
    injectTouchCancelled(3);
    frames(1);
    EXPECT_THAT(listener.log, ElementsAre("began", "moved", "ended", "began", "cancelled"));
    EXPECT_THAT(widget->log, IsEmpty());
}

} // namespace
