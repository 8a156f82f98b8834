/*
 * Drives a guide overlay with injected taps and checks which of them reach its delegate, which
 * play the button sound, and that none get through to a widget beneath. The fixture sets the
 * delegate and the spotlight position before the guide joins the scene, and the guide stays hidden
 * until a test calls showIn. Callbacks are logged as words in call order and sounds are counted
 * apart from them, so a sound without a callback can be told from a full answer.
 */
#include "touch_recorder.h"
#include "ui_support.h"

#include "ui/GuideLayer.h"
#include "ui/GuideLayerDelegate.h"

#include "engine/input/InputInjection.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace engine::input;

namespace {

class GuideLog : public GuideLayerDelegate {
public:
    void onClickTeach() override { calls.push_back("teach"); }
    void onBtnKnown() override { calls.push_back("known"); }
    std::vector<std::string> calls;
};

// The spotlight at (300, 300): the 300 x 300 stencil at scale 0.58 covers
// 213..387 both ways. The 500 x 200 picture goes to (630, 410) and the
// 200 x 80 button under it to (630, 210), covering x 530..730, y 170..250.
class GuideLayerTest : public uitest::UiGLTest {
protected:
    void SetUp() override
    {
        UiGLTest::SetUp();
        scene = runScene();
        // Records the touches that reach it, so an empty log means that the guide swallowed them.
        below = uitest::TouchRecorder::create(0);
        scene->addChild(below);
        guide = GuideLayer::create();
        ASSERT_NE(guide, nullptr);
        guide->setDelegate(&log);
        guide->setPtClipNode(Point(300, 300));
        scene->addChild(guide, 100);
        frames(1);
    }
    // Counts the recorded audio calls that start with "playEffect" and end with the button sound's
    // path. With position 0, rfind can match only at the start of the string, and each comparison
    // adds 0 or 1.
    int buttonSounds() const
    {
        int n = 0;
        for (const std::string& call : m_audio->calls())
            n += call.rfind("playEffect", 0) == 0 && call.ends_with("res/sound/Button.mp3");
        return n;
    }
    void tap(float x, float y)
    {
        injectTap(1, x, y);
        frames(1);
    }

    Scene* scene = nullptr;
    uitest::TouchRecorder* below = nullptr;
    GuideLayer* guide = nullptr;
    GuideLog log;
};

TEST_F(GuideLayerTest, HiddenUntilShownButAlreadySwallowing)
{
    EXPECT_FALSE(guide->getClipper()->isVisible());
    EXPECT_FALSE(guide->getInfo()->isVisible());
    EXPECT_FALSE(guide->getMenu()->isVisible());
    tap(630, 210); // where the button will be
    tap(900, 600);
    EXPECT_TRUE(below->log.empty());
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(GuideLayerTest, ShowInPlacesSpotlightPictureAndButtonAtOnce)
{
    bool completed = false;
    guide->showIn([&] { completed = true; });
    EXPECT_TRUE(guide->getClipper()->isVisible());
    EXPECT_TRUE(guide->getClipper()->isInverted());
    EXPECT_EQ(guide->getStencil()->getPosition(), Point(300, 300));
    EXPECT_FLOAT_EQ(guide->getStencil()->getScale(), 0.58f);
    EXPECT_EQ(guide->getInfo()->getPosition(), Point(630, 410));
    EXPECT_EQ(guide->getMenu()->getPosition(), Point(630, 210));
    // No frame has run since showIn, so this catches a completion callback made from inside the
    // call itself.
    EXPECT_FALSE(completed);
}

TEST_F(GuideLayerTest, OnlyTheSpotlightAndTheButtonAnswer)
{
    guide->showIn([] {});
    struct Case {
        const char* name;
        Point at;
        std::vector<std::string> calls;
        int sounds;
    };
    // The stencil is 300 x 0.58 = 174 wide, 87 to either side of 300. So (386, 214) lies one point
    // inside a corner, and (389, 300) two points past the right edge.
    const Case cases[] = {
        {"outside everything", {900, 600}, {}, 0},
        {"on the picture", {630, 410}, {}, 0},
        {"spotlight centre", {300, 300}, {"teach"}, 1},
        {"spotlight edge", {386, 214}, {"teach"}, 1},
        {"just outside the spotlight", {389, 300}, {}, 0},
        {"the button", {630, 210}, {"known"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are emptied so that the counts belong to one tap. The log of the widget
        // below is left alone, because it has to stay empty over the whole list.
        log.calls.clear();
        m_audio->clearCalls();
        tap(c.at.x, c.at.y);
        EXPECT_EQ(log.calls, c.calls);
        EXPECT_EQ(buttonSounds(), c.sounds);
    }
    // Nothing ever got through to the widget below.
    EXPECT_TRUE(below->log.empty());
}

TEST_F(GuideLayerTest, EachReleaseInTheSpotlightCallsOnce)
{
    guide->showIn([] {});
    tap(300, 300);
    tap(300, 300);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"teach", "teach"}));
    // A press that leaves the spotlight before lifting does nothing.
    injectTouchBegan(1, 300, 300);
    injectTouchMoved(1, 600, 600);
    injectTouchEnded(1, 600, 600);
    frames(1);
    // The two calls from the taps above are still in the log, so a size of 2 means that the drag
    // added none.
    EXPECT_EQ(log.calls.size(), 2u);
}

TEST_F(GuideLayerTest, WithoutADelegateTapsOnlySound)
{
    guide->setDelegate(nullptr);
    guide->showIn([] {});
    tap(300, 300);
    tap(630, 210);
    // One sound for the spotlight and one for the button: the sound does not depend on there being
    // a delegate.
    EXPECT_EQ(buttonSounds(), 2);
    EXPECT_TRUE(below->log.empty());
}

} // namespace
