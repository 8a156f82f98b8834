/*
 * Checks the launch scene frame by frame, at 60 frames a second: a first splash, a cross-fade to a
 * second, then one fade to the intro or the cover. Which of the two comes depends on the stored
 * "hasLaunched" flag, which the scene reads but leaves for the intro to set. The frame counts add
 * up within a test, including the one that start() runs, so changing one count moves the later
 * checks.
 */
#include "screens_support.h"

#include "screens/front/AndroidLaunchScene.h"
#include "screens/front/CoverLayer.h"
#include "screens/front/IntroLayer.h"
#include "screens/main/MainScene.h"

#include "engine/base/Array.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionScene.h"
#include "support/param_names.h"

using namespace engine;

namespace {

class LaunchScene : public screenstest::ScreensTest {
protected:
    // Runs the launch scene; it enters in the first frame.
    AndroidLaunchScene* start()
    {
        AndroidLaunchScene* scene = AndroidLaunchScene::create();
        director()->runWithScene(scene);
        frames(1);
        return scene;
    }
    // Collects the direct child sprites in the order of the child list. That list is sorted by
    // z-order, so the lower splash comes first although it was added later.
    static std::vector<Sprite*> sprites(Node* scene)
    {
        std::vector<Sprite*> found;
        for (Ref* child : *scene->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                found.push_back(sprite);
        return found;
    }
    // While a fade runs, the director's running scene is the transition itself, not the scene it
    // leads to.
    bool inTransition() { return dynamic_cast<TransitionScene*>(director()->getRunningScene()) != nullptr; }
};

TEST_F(LaunchScene, ChannelSplashThenCrossFadeToTheSecondSplash)
{
    AndroidLaunchScene* scene = start();
    ASSERT_EQ(sprites(scene).size(), 1u);
    EXPECT_EQ(sprites(scene)[0]->getPosition(), Point(568, 320));

    frames(57); // a little under 1 s
    EXPECT_EQ(sprites(scene).size(), 1u);
    // Now at frame 64, about 4 frames into a fade of 30. The new splash is near 255 * 4 / 30 = 34
    // and the old one near 221, which fits the loose bounds below.
    frames(6);
    auto shown = sprites(scene);
    ASSERT_EQ(shown.size(), 2u);
    Sprite* channel = shown[1]; // z 0, after the second splash at z -1
    Sprite* second = shown[0];
    EXPECT_EQ(second->getZOrder(), -1);
    EXPECT_EQ(second->getPosition(), Point(568, 320));
    EXPECT_LT(second->getOpacity(), 60);
    EXPECT_GT(channel->getOpacity(), 200);

    frames(30); // both fades take 0.5 s, side by side
    EXPECT_EQ(channel->getOpacity(), 0);
    EXPECT_EQ(second->getOpacity(), 255);
    // The cross-fade happens inside the launch scene; no new scene is involved yet.
    EXPECT_EQ(director()->getRunningScene(), scene);
}

struct HandOverCase {
    bool hasLaunched;
    bool expectIntro;

    friend void PrintTo(const HandOverCase& c, std::ostream* os)
    {
        *os << (c.hasLaunched ? "launched" : "first launch");
    }
};

class LaunchHandOver : public LaunchScene, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(LaunchHandOver, FadesThroughBlackToTheIntroOnlyOnTheFirstLaunch)
{
    // Otherwise the key is left absent, not stored as false, and the presence check below relies
    // on that.
    if (GetParam().hasLaunched)
        UserDefault::getInstance()->setBoolForKey("hasLaunched", true);
    AndroidLaunchScene* scene = start();

    frames(146); // 2.5 s is 150 frames, plus one for the deferred call
    EXPECT_EQ(director()->getRunningScene(), scene);
    EXPECT_EQ(UserDefault::getInstance()->isKeyPresent("hasLaunched"), GetParam().hasLaunched)
        << "the launch scene only reads the flag";
    // With start() this makes 155 frames, a few past the change at about 151 and well inside the
    // fade.
    frames(8);
    ASSERT_TRUE(inTransition());

    // At frame 188 the fade, which ends near frame 181, is over and the director runs the target
    // scene itself.
    frames(33); // the fade lasts 0.5 s
    Scene* next = director()->getRunningScene();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(inTransition());
    if (GetParam().expectIntro) {
        ASSERT_EQ(next->getChildrenCount(), 1u);
        EXPECT_NE(dynamic_cast<IntroLayer*>(next->getChildren()->objectAtIndex(0)), nullptr);
    } else {
        auto* hub = dynamic_cast<MainScene*>(next);
        ASSERT_NE(hub, nullptr);
        EXPECT_NE(hub->getCoverLayer(), nullptr);
        // The hub comes up with the cover alone; the main layer is not built until play is
        // pressed.
        EXPECT_EQ(hub->getMainLayer(), nullptr);
    }

    // One replacement only: nothing else takes over afterwards.
    frames(60);
    // The same pointer a second later means no leftover timer replaced the scene again.
    EXPECT_EQ(director()->getRunningScene(), next);
}

INSTANTIATE_TEST_SUITE_P(Flag, LaunchHandOver,
                         ::testing::Values(HandOverCase{false, true}, HandOverCase{true, false}),
                         [](const auto& testCase) { return testCase.param.hasLaunched ? "Launched" : "FirstLaunch"; });

} // namespace
