/*
 * Walks through both forms of the pose lesson, the one ahead of a new player's first built-in
 * round and the separate teach mode, with injected samples and stepped frames. show makes the
 * layer in a running scene and connects it to the fixture's owner; getExpectedPose and
 * getTeachStep then tell where the lesson stands. A pose counts only while it is asked for, and
 * teach mode also moves on by itself after a wait. The waits therefore add up the delays between
 * steps, with a few frames to spare.
 */
#include "round_support.h"

#include "round/PlayLayer.h"
#include "round/PlayLayerDelegate.h"

#include "ui/QMButton.h"

#include "framework/QMFunctions.h"

#include "engine/input/InputInjection.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelTTF.h"

#include <algorithm>
#include <string>

using namespace engine;

namespace {

struct Owner : PlayLayerDelegate {
    void onPlayReturn(PlayLayer*, bool background) override
    {
        ++returns;
        fromBackground = background;
    }
    void onPlayComplished(PlayLayer*) override { ++completions; }
    int returns = 0;
    int completions = 0;
    // Starts as true, so that finding it false afterwards proves a return arrived and carried
    // false.
    bool fromBackground = true;
};

class PlayLayerTutorialTest : public roundtest::RoundGLTest {
protected:
    // The scene first: starting it ends a frame, which would free a layer made before.
    template <typename Make>
    PlayLayer* show(Make make)
    {
        Scene* scene = runScene();
        PlayLayer* layer = make();
        // Null is passed on, so a failed creation ends in the assertion of the calling test.
        if (!layer)
            return nullptr;
        layer->setDelegate(&m_owner);
        const Size win = director()->getWinSize();
        layer->setPosition(win.width / 2, win.height / 2);
        scene->addChild(layer);
        frames(1);
        return layer;
    }
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    void pose(double y, double z, int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            input::injectAcceleration(0, y, z);
            frames(1);
        }
    }
    void upright(int n = 1) { pose(-0.9, 0.0, n); }
    void screenDown(int n = 1) { pose(-0.5, 0.8, n); }
    void screenUp(int n = 1) { pose(-0.5, -0.8, n); }
    bool played(const std::string& file) const
    {
        const auto& calls = m_audio->calls();
        // Searches everything recorded so far, so a negative check means the sound has not been
        // played at any earlier point either.
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& call) { return call.find(file) != std::string::npos; });
    }

    Owner m_owner;
};

} // namespace

TEST_F(PlayLayerTutorialTest, FreshPlayerLearnsThePosesBeforeTheFirstBuiltInRound)
{
    // The lesson depends on this state, so a player left over as already taught would make the
    // checks below fail for the wrong reason.
    ASSERT_EQ(Player::shared()->getFreshPlayerState(), TQFreshPlayerStateNew);
    PlayLayer* layer = show([] { return PlayLayer::create("动物", false); });
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isTutorialPending());
    EXPECT_EQ(layer->getState(), PlayLayer::StateTutorial);
    EXPECT_FALSE(layer->getStatusLabel()->isVisible());
    // Starts at 1 because page 0 is not looked for here; the teach mode test below checks that
    // one.
    for (int page = 1; page < PlayLayer::kTutorialPageCount; ++page) {
        EXPECT_NE(layer->getTutorialPage(page), nullptr) << page;
        EXPECT_NE(TextureCache::getInstance()->textureForKey(QMStringFromFormat("res/image/teach_page%d.png", page)),
                  nullptr)
            << page;
    }

    // Poses before the step asks for one count for nothing.
    upright(30);
    EXPECT_EQ(layer->getExpectedPose(), PlayLayer::PoseNone);
    seconds(3.0f);
    EXPECT_TRUE(played("tutorial1.mp3"));
    EXPECT_TRUE(layer->getTutorialPage(2)->isVisible());
    EXPECT_EQ(layer->getExpectedPose(), PlayLayer::PoseUpright);

    // Each shown pose counts once, however long it is held.
    upright();
    // A single sample is enough, and the request is withdrawn at once, so the frames that follow
    // cannot count a second time.
    EXPECT_EQ(layer->getExpectedPose(), PlayLayer::PoseNone);
    upright(60);
    screenDown(60);
    EXPECT_TRUE(played("tutorial2_1.mp3"));
    EXPECT_FALSE(played("Correct.mp3"));
    // With the two seconds of held poses before it, this makes about 3.2 s between the upright
    // pose and the next request.
    seconds(1.2f);
    EXPECT_EQ(layer->getExpectedPose(), PlayLayer::PoseDown);

    screenDown();
    EXPECT_TRUE(played("Correct.mp3"));
    EXPECT_EQ(layer->getExpectedPose(), PlayLayer::PoseNone);
    // Two delays run one after the other, 7.2 s in all, before the last pose is asked for.
    seconds(4.9f + 2.3f);
    EXPECT_TRUE(played("tutorial3_1.mp3"));
    EXPECT_EQ(layer->getExpectedPose(), PlayLayer::PoseUp);
    EXPECT_NE(Player::shared()->getFreshPlayerState(), TQFreshPlayerStateTutorialDone);

    screenUp();
    // The lesson counts as done from the last pose itself, with no frame in between, and not from
    // the end of the closing page that follows.
    EXPECT_EQ(Player::shared()->getFreshPlayerState(), TQFreshPlayerStateTutorialDone);
    // After 6.6 s the lesson must still be on screen and after 7.2 s it must be over, which pins
    // the change between the two.
    seconds(3.9f + 2.2f + 0.5f);
    EXPECT_TRUE(played("tutorial4.mp3"));
    EXPECT_EQ(layer->getState(), PlayLayer::StateTutorial);
    seconds(0.6f);
    // Straight into the 3-2-1, without the forehead prompt.
    EXPECT_EQ(layer->getState(), PlayLayer::StateReady);
    EXPECT_EQ(m_owner.returns + m_owner.completions, 0);
    // The pages are not shown again: neither the round nor the cache keeps them.
    for (int page = 1; page < PlayLayer::kTutorialPageCount; ++page) {
        EXPECT_EQ(layer->getTutorialPage(page), nullptr) << page;
        EXPECT_EQ(TextureCache::getInstance()->textureForKey(QMStringFromFormat("res/image/teach_page%d.png", page)),
                  nullptr)
            << page;
    }
}

TEST_F(PlayLayerTutorialTest, TutorialIsSkippedOnceDoneAndForCustomDecks)
{
    Player::shared()->setFreshPlayerState(TQFreshPlayerStateTutorialDone);
    PlayLayer* builtIn = show([] { return PlayLayer::create("动物", false); });
    ASSERT_NE(builtIn, nullptr);
    EXPECT_FALSE(builtIn->isTutorialPending());
    EXPECT_EQ(builtIn->getState(), PlayLayer::StateWaiting);
    EXPECT_EQ(builtIn->getTutorialPage(2), nullptr);

    // Back to a new player, so that only the custom deck can be the reason why the lesson is
    // skipped.
    Player::shared()->setFreshPlayerState(TQFreshPlayerStateNew);
    playWords("测试卡", {"词"});
    Player* player = Player::shared();
    PlayLayer* custom = show([player] { return PlayLayer::createWithModel(player->getCustomCardAtIndex(0)); });
    ASSERT_NE(custom, nullptr);
    EXPECT_FALSE(custom->isTutorialPending());
    EXPECT_EQ(custom->getState(), PlayLayer::StateWaiting);
}

TEST_F(PlayLayerTutorialTest, TeachModeRunsEveryStepForAPlayerWhoNeverMoves)
{
    PlayLayer* layer = show([] { return PlayLayer::createTeachMode(); });
    ASSERT_NE(layer, nullptr);
    // The step stays at -1 through the opening pages; counting starts at 0 with the aim step.
    EXPECT_EQ(layer->getTeachStep(), -1);
    ASSERT_NE(layer->getTutorialPage(0), nullptr);

    // Opening page (1.0 + 0.42 + 2.0 s), page 1 (8.2 s), then the aim step.
    seconds(3.42f + 8.2f + 0.1f);
    EXPECT_TRUE(played("teach1.mp3"));
    EXPECT_EQ(layer->getTeachStep(), 0);
    seconds(5.2f);
    EXPECT_EQ(layer->getTeachStep(), 1);
    EXPECT_EQ(layer->getExpectedPose(), PlayLayer::PoseUpright);

    // No sample is injected in this test, so each step here is reached by waiting alone. Step 5
    // comes after two delays, 3.4 + 3.2 = 6.6 s.
    const struct {
        float wait;
        int step;
    } steps[] = {
        // The timer fires on frame boundaries, so give each wait a few frames.
        {4.1f, 2}, {4.2f, 3}, {4.1f, 4}, {3.4f + 3.2f, 5}, {4.1f, 6},
    };
    // Each wait is long enough for one step but too short for two, so a skipped or doubled step
    // fails at its own row.
    for (const auto& s : steps) {
        seconds(s.wait);
        EXPECT_EQ(layer->getTeachStep(), s.step);
    }
    EXPECT_TRUE(played("teach4_1.mp3"));
    EXPECT_EQ(m_owner.returns, 0);
    seconds(5.4f + 3.2f);
    EXPECT_TRUE(played("teach5.mp3"));
    EXPECT_EQ(layer->getTeachStep(), 7);
    // Teach mode ends by itself with an ordinary return; it is not a played round, so there is no
    // completion.
    EXPECT_EQ(m_owner.returns, 1);
    EXPECT_FALSE(m_owner.fromBackground);
    EXPECT_EQ(m_owner.completions, 0);
}

TEST_F(PlayLayerTutorialTest, TeachModeAdvancesOnTheAskedPoseOnly)
{
    PlayLayer* layer = show([] { return PlayLayer::createTeachMode(); });
    ASSERT_NE(layer, nullptr);
    seconds(3.42f + 8.2f + 5.2f + 0.1f);
    ASSERT_EQ(layer->getTeachStep(), 1);
    screenDown(10);
    EXPECT_EQ(layer->getTeachStep(), 1);
    upright();
    // Steps 1, 3 and 5 ask for upright, down and up in turn. The asked pose moves on at once,
    // while the even steps in between pass by time.
    EXPECT_EQ(layer->getTeachStep(), 2);
    seconds(4.3f);
    ASSERT_EQ(layer->getTeachStep(), 3);
    screenDown();
    EXPECT_EQ(layer->getTeachStep(), 4);
    seconds(3.4f + 3.2f + 0.1f);
    ASSERT_EQ(layer->getTeachStep(), 5);
    // The timer was stopped by the poses, so nothing advances on its own.
    screenUp();
    EXPECT_EQ(layer->getTeachStep(), 6);
    // Longer than the 4.1 s after which step 5 would have moved on unaided, so a timer still
    // running would show. It is shorter than the 5.4 + 3.2 = 8.6 s that lead from step 6 to 7.
    seconds(4.5f);
    EXPECT_EQ(layer->getTeachStep(), 6);
}

TEST_F(PlayLayerTutorialTest, TeachModeExitButtonWorksAtOnce)
{
    PlayLayer* layer = show([] { return PlayLayer::createTeachMode(); });
    ASSERT_NE(layer, nullptr);
    // Tapped one frame after the layer appears, while the opening page is still up.
    Point at = layer->getExitButton()->convertToWorldSpaceAR(Point::ZERO);
    input::injectTap(1, at.x, at.y);
    frames(1);
    EXPECT_EQ(m_owner.returns, 1);
    // Left screens run no more steps.
    seconds(13.0f);
    // The aim step was due after 3.42 + 8.2 = 11.62 s, so 13 s are enough to show that the steps
    // stopped with the exit.
    EXPECT_FALSE(played("teach2.mp3"));
}
