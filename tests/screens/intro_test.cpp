/*
 * Covers the intro from its launch events to the hand-over to the cover, with simulated time in
 * place of real waiting. IntroLayer::scene() logs the events and sets the launch flag while it
 * builds the scene; once that scene runs, the story passes through its stages and then the cover
 * replaces it. The skip label cuts this short. The layout of the story in narrow windows is
 * checked on a StoryLayer alone, which needs no running scene.
 */
#include "screens_support.h"

#include "screens/front/IntroLayer.h"
#include "screens/main/MainScene.h"
#include "screens/front/StoryLayer.h"

#include "engine/base/Array.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "support/param_names.h"

#include <gmock/gmock.h>

using namespace engine;
using ::testing::ElementsAreArray;

namespace {

class Intro : public screenstest::ScreensTest {
protected:
    // Runs the intro and returns its layer, which is the scene's first child. The frame lets the
    // scene enter, so the story's clock starts here.
    IntroLayer* start()
    {
        Scene* scene = IntroLayer::scene();
        director()->runWithScene(scene);
        frames(1);
        m_scene = scene;
        return scene->getChildren()->at<IntroLayer>(0);
    }
    // Finds the label by structure: the first item of the first Menu among the intro's children,
    // or null when there is no menu.
    static MenuItem* skipLabel(IntroLayer* intro)
    {
        for (Ref* child : *intro->getChildren())
            if (auto* menu = dynamic_cast<Menu*>(child))
                return menu->getChildren()->at<MenuItem>(0);
        return nullptr;
    }
    // The cover lives in a MainScene, so the type of the running scene is enough to tell that the
    // intro is over.
    bool onCover() { return dynamic_cast<MainScene*>(director()->getRunningScene()) != nullptr; }

    Scene* m_scene = nullptr;
};

struct LaunchEventsCase {
    bool hasLaunched;
    bool newPlayer; // no save file yet
    std::vector<std::string> expected;

    friend void PrintTo(const LaunchEventsCase& c, std::ostream* os)
    {
        *os << (c.hasLaunched ? "launched" : "first launch") << (c.newPlayer ? ", new player" : ", saved player");
    }
};

class IntroLaunchEvents : public Intro, public ::testing::WithParamInterface<LaunchEventsCase> {};

TEST_P(IntroLaunchEvents, LoggedAndTheFlagSetAsSoonAsTheIntroOpens)
{
    const LaunchEventsCase& c = GetParam();
    if (c.hasLaunched)
        UserDefault::getInstance()->setBoolForKey("hasLaunched", true);
    // This has to happen before the scene is built, because the events are logged during that
    // call.
    if (c.newPlayer) {
        ASSERT_TRUE(Player::shared()->load());
    }

    // The scene is never run: events and flag must be there once scene() returns, without a single
    // frame.
    ASSERT_NE(IntroLayer::scene(), nullptr);
    EXPECT_THAT(events(), ElementsAreArray(c.expected));
    // The default is false, so a flag that was never written cannot pass.
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("hasLaunched", false));
    EXPECT_FALSE(IntroLayer::isFirstLaunching());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntroLaunchEvents,
    ::testing::Values(LaunchEventsCase{false, true, {"launch_game", "first_launch_game", "newbie_launch_game"}},
                      LaunchEventsCase{false, false, {"launch_game", "first_launch_game"}},
                      // The newbie event follows the save file, not the flag.
                      LaunchEventsCase{true, true, {"launch_game", "newbie_launch_game"}},
                      LaunchEventsCase{true, false, {"launch_game"}}),
    [](const auto& testCase) {
        return std::string(testCase.param.hasLaunched ? "Launched" : "FirstLaunch") +
               (testCase.param.newPlayer ? "NewPlayer" : "SavedPlayer");
    });

TEST_F(Intro, SkipLabelSitsTwentyPointsFromTheRightNearTheBottom)
{
    MenuItem* skip = skipLabel(start());
    ASSERT_NE(skip, nullptr);
    Size size = skip->getContentSize();
    // The label's own anchor in world coordinates. With a size of 100 x 30 it would be at x = 1136
    // - 50 - 20 = 1066 and y = 40.
    Point centre = skip->convertToWorldSpaceAR(Point::ZERO);
    EXPECT_FLOAT_EQ(centre.x, 1136 - size.width / 2 - 20);
    EXPECT_FLOAT_EQ(centre.y, size.height + 10);
}

TEST_F(Intro, StoryPlaysItsPanelsInOrderThenTheCoverTakesOverWithoutTransition)
{
    IntroLayer* intro = start();
    StoryLayer* story = intro->getStoryLayer();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(audioCalls("playEffect", "res/sound/story.mp3"), 1);
    // An inverted clip keeps its panel covered. The first panel is open from the start, and the
    // others wait for their stage to turn the clip round.
    EXPECT_FALSE(story->getPanelClip(1)->isInverted());
    for (int panel = 2; panel <= 5; ++panel)
        EXPECT_TRUE(story->getPanelClip(panel)->isInverted()) << panel;

    // Each check sits well inside a stage: 2 at 2.22 s, 3 at 2.92 s, the
    // clouds at 3.22 s, page B at 4.32 s, 5 at 5.05 s, the end at 5.55 s.
    float now = 0;
    // Turns times since the start into waits: at(2.5f) after at(2.1f) runs 0.4 s. The times must
    // therefore rise from call to call.
    auto at = [&](float t) {
        seconds(t - now);
        now = t;
    };
    at(2.1f);
    EXPECT_FALSE(story->getPanel(2)->isVisible());
    at(2.5f);
    EXPECT_TRUE(story->getPanel(2)->isVisible());
    EXPECT_FALSE(story->getPanelClip(2)->isInverted());
    EXPECT_FALSE(story->getPanel(3)->isVisible());
    at(3.1f);
    EXPECT_TRUE(story->getPanel(3)->isVisible());
    at(4.2f);
    EXPECT_TRUE(story->getPageA()->isVisible());
    EXPECT_FALSE(story->getPageB()->isVisible());
    // The pages swap, and panel 4 arrives together with page B instead of having a stage of its
    // own.
    at(4.6f);
    EXPECT_FALSE(story->getPageA()->isVisible());
    EXPECT_TRUE(story->getPageB()->isVisible());
    EXPECT_TRUE(story->getPanel(4)->isVisible());
    EXPECT_FALSE(story->getPanel(5)->isVisible());
    at(5.3f);
    EXPECT_TRUE(story->getPanel(5)->isVisible());
    EXPECT_FALSE(onCover());

    at(5.8f);
    ASSERT_TRUE(onCover());
    EXPECT_EQ(audioCalls("stopAllEffects", ""), 0) << "a story that ends keeps its sound";
}

class IntroSkip : public Intro, public ::testing::WithParamInterface<float> {};

TEST_P(IntroSkip, StopsTheSoundAndShowsTheCoverAtOnceWithNoStageAfterwards)
{
    IntroLayer* intro = start();
    seconds(GetParam());
    tapNode(skipLabel(intro));
    EXPECT_EQ(audioCalls("stopAllEffects", ""), 1);
    // The new scene takes over in the next frame, not inside the tap.
    frames(1);
    Scene* cover = director()->getRunningScene();
    ASSERT_NE(dynamic_cast<MainScene*>(cover), nullptr);

    seconds(6); // longer than the whole story
    // A story stage still scheduled after the skip would build a second cover. The same pointer
    // after 6 s shows that none fired.
    EXPECT_EQ(director()->getRunningScene(), cover);
}

// The times fall into different stages: before panel 2, after it, after the clouds, on page B, and
// just before the end at 5.55 s.
INSTANTIATE_TEST_SUITE_P(AtStage, IntroSkip, ::testing::Values(0.1f, 2.5f, 3.5f, 4.6f, 5.5f),
                         [](const auto& testCase) { return "After" + testsupport::caseName(testCase.param) + "s"; });

struct AspectCase {
    float width;
    float height;
    float scale;

    friend void PrintTo(const AspectCase& c, std::ostream* os) { *os << c.width << " x " << c.height; }
};

class StoryAspect : public screenstest::ScreensTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(StoryAspect, NarrowWindowsScaleTheStoryAboutItsTopCentre)
{
    // Set before the story is created, since it works out its scale and place from the window at
    // creation.
    director()->setDesignResolutionSize(GetParam().width, GetParam().height);
    StoryLayer* story = StoryLayer::create();
    ASSERT_NE(story, nullptr);
    // The scale follows the height against 640: 720 / 640 = 1.125 and 768 / 640 = 1.2. A narrower
    // window of the same height, 960 x 640, stays at 1.
    EXPECT_FLOAT_EQ(story->getScale(), GetParam().scale);
    // Anchored at the top centre and placed at the window's top centre, so scaling keeps the upper
    // edge and the middle in place.
    EXPECT_EQ(story->getAnchorPoint(), Point(0.5f, 1));
    EXPECT_EQ(story->getPosition(), Point(GetParam().width / 2, GetParam().height));
}

INSTANTIATE_TEST_SUITE_P(Windows, StoryAspect,
                         ::testing::Values(AspectCase{1136, 640, 1}, AspectCase{960, 640, 1},
                                           AspectCase{960, 720, 1.125f}, AspectCase{1024, 768, 1.2f}),
                         [](const auto& testCase) {
                             using testsupport::caseName;
                             return caseName(testCase.param.width) + "x" + caseName(testCase.param.height);
                         });

} // namespace
