/*
 * Checks when a scene takes over and which life-cycle calls the old and new scenes get, for plain
 * replacements, fades and fades cut short. StageScene writes each call to the journal with its
 * frame number, so one comparison covers both order and timing. A requested scene only waits until
 * the director reaches its scene change within a frame, which is why the tests step a frame
 * between a request and its check. The touch test counts taps to see when input is blocked.
 */
#include "director_test_support.h"

#include "engine/input/InputInjection.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace engine;
using enginetest::Journal;

namespace {

// A scene that writes its life-cycle calls, with the frame number.
struct StageScene : Scene {
    std::string name;
    Journal* journal = nullptr;
    static StageScene* make(const std::string& name, Journal* journal)
    {
        auto* scene = createAutoreleased<StageScene>();
        scene->name = name;
        scene->journal = journal;
        return scene;
    }
    void note(const char* what)
    {
        // getTotalFrames() counts finished frames, so adding 1 names the one in progress: the
        // first frame is written as 1.
        journal->push_back(std::to_string(Director::getInstance()->getTotalFrames() + 1) + " " + what + " " + name);
    }
    void onEnter() override
    {
        // Noted before the base call, as in the other overrides, so the line comes ahead of
        // whatever the base class sets off.
        note("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        note("finish");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        note("exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        note("exit");
        Scene::onExit();
    }
    void cleanup() override
    {
        note("cleanup");
        Scene::cleanup();
    }
};

struct TapLayer : Layer {
    int began = 0;
    bool touchBegan(Touch*) override
    {
        ++began;
        return true;
    }
};

using DirectorSceneTest = enginetest::DirectorTest;

} // namespace

TEST_F(DirectorSceneTest, FirstSceneAndReplacementTakeOverAtTheNextFrame)
{
    StageScene* a = StageScene::make("A", &journal);
    director()->runWithScene(a);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), a);

    StageScene* b = StageScene::make("B", &journal);
    director()->replaceScene(b);
    EXPECT_EQ(director()->getRunningScene(), a);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), b);
    // The old scene is taken down completely, cleanup included, before the new one enters.
    EXPECT_EQ(journal, (Journal{"1 enter A", "1 finish A", "2 exitStart A", "2 exit A", "2 cleanup A", "2 enter B",
                                "2 finish B"}));
}

TEST_F(DirectorSceneTest, ReplacementFromATimerTakesOverRightAfterTheTick)
{
    runScene(StageScene::make("A", &journal));
    StageScene* b = StageScene::make("B", &journal);
    // The callback needs B two frames after its creation, when the pool has already been emptied;
    // this extra reference keeps it alive and is given back at the end.
    b->retain();
    // The delay of 0.04 s runs out on the third step (0.017, 0.033, 0.05 s). A took frame 1, so
    // the swap falls in frame 4, the same frame in which the timer fires.
    director()->getScheduler()->schedule([&](float) { director()->replaceScene(b); }, timerTarget(), "swap", 0, 0,
                                         0.04f, false);
    journal.clear();
    frames(3);
    EXPECT_EQ(journal, (Journal{"4 exitStart A", "4 exit A", "4 cleanup A", "4 enter B", "4 finish B"}));
    b->release();
}

TEST_F(DirectorSceneTest, LatestPendingReplacementWinsAndOldSceneIsReleased)
{
    long before = Ref::liveObjects();
    runScene(StageScene::make("A", &journal));
    director()->replaceScene(StageScene::make("B", &journal));
    director()->replaceScene(StageScene::make("C", &journal));
    frames(1);
    EXPECT_EQ(static_cast<StageScene*>(director()->getRunningScene())->name, "C");
    // B was overwritten while it waited, so it must never enter.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "2 enter B"), 0);
    // Only C is left of the three scenes.
    EXPECT_EQ(Ref::liveObjects(), before + 1);
}

TEST_F(DirectorSceneTest, FadeEntersTheNewSceneAtTheStartAndFinishesItAtTheEnd)
{
    StageScene* a = StageScene::make("A", &journal);
    runScene(a);
    StageScene* b = StageScene::make("B", &journal);
    auto* fade = TransitionFade::create(0.5f, b);
    ASSERT_NE(fade, nullptr);
    journal.clear();
    director()->replaceScene(fade); // takes over at frame 2

    frames(1);
    // Both scenes are alive from here on: A has not had its exit and B has not had its finish,
    // which wait for the end of the fade.
    EXPECT_EQ(journal, (Journal{"2 exitStart A", "2 enter B"}));
    EXPECT_EQ(director()->getRunningScene(), fade);
    EXPECT_TRUE(b->isRunning());
    // B is running but hidden, so that A stays on view while the colour builds up.
    EXPECT_FALSE(b->isVisible());

    // Halfway (0.25 s of updates) the colour covers everything and the
    // scenes swap under it.
    frames(14);
    EXPECT_TRUE(a->isVisible());
    EXPECT_LT(fade->getFadeLayer()->getOpacity(), 255);
    // The fade took over in frame 2 and 15 more frames make 0.25 s, so the swap comes in frame 17
    // and not in the one before.
    frames(1);
    EXPECT_EQ(fade->getFadeLayer()->getOpacity(), 255);
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());

    journal.clear();
    frames(14);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(director()->getRunningScene(), fade);
    frames(1); // the 30th update: 0.5 s
    // Frame 17 plus 15 is 32. A's cleanup comes last, after B has been told that the transition is
    // finished.
    EXPECT_EQ(journal, (Journal{"32 exit A", "32 finish B", "32 cleanup A"}));
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_TRUE(b->isVisible());

    journal.clear();
    frames(2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(DirectorSceneTest, TouchesAreIgnoredDuringATransition)
{
    runScene(StageScene::make("A", &journal));
    StageScene* b = StageScene::make("B", &journal);
    auto* layer = createAutoreleased<TapLayer>();
    layer->setTouchMode(Layer::TouchMode::OneByOne);
    layer->setTouchEnabled(true);
    b->addChild(layer);
    director()->replaceScene(TransitionFade::create(0.2f, b, Color3B::WHITE));
    // The first frame puts the fade in charge and the second is well inside it: 0.2 s lasts 12
    // frames.
    frames(2);
    input::injectTap(1, 10, 10);
    frames(1);
    EXPECT_EQ(layer->began, 0);
    EXPECT_FALSE(director()->getTouchDispatcher()->isDispatchEvents());

    frames(12);
    ASSERT_EQ(director()->getRunningScene(), b);
    input::injectTap(1, 10, 10);
    frames(1);
    // Only the second tap counts, so the one made during the fade was dropped and not kept for
    // later.
    EXPECT_EQ(layer->began, 1);
}

TEST_F(DirectorSceneTest, ReplacingAnUnfinishedTransitionEndsBothOfItsScenes)
{
    runScene(StageScene::make("A", &journal));
    director()->replaceScene(TransitionFade::create(1.0f, StageScene::make("B", &journal)));
    // Frames 2 to 4, far short of the 60 that the fade needs, so the replacement in frame 5
    // interrupts it.
    frames(3);
    journal.clear();
    StageScene* c = StageScene::make("C", &journal);
    director()->replaceScene(c);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), c);
    // A gets no exitStart here because it had one when the fade began, and B gets no finish
    // because its transition never completed. Both are cleaned up before C enters.
    EXPECT_EQ(journal, (Journal{"5 exit A", "5 exitStart B", "5 exit B", "5 cleanup A", "5 cleanup B", "5 enter C",
                                "5 finish C"}));
    // Touch dispatch was off during the fade, and cutting the fade short has to turn it on again.
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());
}
