/*
 * Drives the quit dialog, the about page and the submit panel inside a running scene and checks
 * what is visible, what takes touches and what gets reported. The fixture is itself the delegate
 * of the about and submit layers and only collects the layers that report back, so comparing the
 * whole list also catches a report made twice. Time moves by the frames() and seconds() steps,
 * which makes the number of steps between a call and its check part of what is tested.
 */
#include "screens_support.h"

#include "video/VideoManager.h"

#include "screens/front/CoverLayer.h"
#include "screens/front/ExitLayer.h"
#include "screens/front/InfoLayer.h"
#include "screens/front/InfoLayerDelegate.h"
#include "screens/main/MainScene.h"
#include "screens/front/SubmitLayer.h"
#include "screens/front/SubmitLayerDelegate.h"

#include "ui/QMButton.h"
#include "ui/QMTouchableSpriteSimple.h"
#include "ui/touch_recorder.h"

#include "engine/base/Array.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"

#include <gmock/gmock.h>

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr const char* kAdClass = "org/quarrymint/ad/QMAd";

class Panels : public screenstest::ScreensTest, public InfoLayerDelegate, public SubmitLayerDelegate {
protected:
    void onInfoReturn(InfoLayer* page) override { infoReturns.push_back(page); }
    void submitLayerReturn(SubmitLayer* panel) override { submitReturns.push_back(panel); }

    std::vector<InfoLayer*> infoReturns;
    std::vector<SubmitLayer*> submitReturns;
};

TEST_F(Panels, BackKeyOnTheCoverGoesToTheJavaQuitFlowAndShowsNothing)
{
    // The exit layer comes from the real cover here, so its z order and its answer to the back key
    // are those the scene sets up.
    MainScene* hub = MainScene::createWithCoverLayer();
    director()->runWithScene(hub);
    frames(2);
    ExitLayer* exit = hub->getCoverLayer()->getExitLayer();
    EXPECT_EQ(exit->getZOrder(), 200);

    input::injectBackKey();
    frames(1);
    EXPECT_EQ(fake.calls(kAdClass, "onQuit").size(), 1u);
    // Thirty more frames leave room for a dialog that opens late: the single onQuit call has to be
    // the whole effect.
    frames(30);
    EXPECT_FALSE(exit->isVisible());
    EXPECT_FALSE(director()->isQuitRequested());
}

TEST_F(Panels, ExitLayerTakesNoTouchesInPlay)
{
    Scene* scene = runScene();
    auto* below = uitest::TouchRecorder::create(10);
    scene->addChild(below);
    // The exit layer starts hidden and lies above the recorder, yet the tap must pass through it.
    scene->addChild(ExitLayer::create(), 200);
    frames(1);
    input::injectTap(1, 568, 320);
    frames(1);
    EXPECT_THAT(below->log, ElementsAre("began", "ended"));
}

TEST_F(Panels, QuitDialogIgnoresRequestsWhileItAnimates)
{
    Scene* scene = runScene();
    ExitLayer* exit = ExitLayer::create();
    scene->addChild(exit, 200);
    frames(1);

    // The layer is visible at once but counts as animating, so a showOut in the same frame is
    // dropped. That it is still visible 20 frames later shows the request was not queued either.
    exit->showIn();
    EXPECT_TRUE(exit->isVisible());
    exit->showOut(); // ignored: still showing in
    frames(20);
    EXPECT_TRUE(exit->isVisible());
    EXPECT_TRUE(exit->getDialogMenu()->isTouchEnabled());
    EXPECT_TRUE(exit->getTouchArea()->isTouchEnabled());

    exit->showOut();
    exit->showIn(); // ignored: still hiding
    frames(20);
    EXPECT_FALSE(exit->isVisible());
    EXPECT_FALSE(exit->getDialogMenu()->isTouchEnabled());
    EXPECT_FALSE(exit->isTouchEnabled());
}

TEST_F(Panels, UploadAlertStopsTheUploadAndOpensTheDialogNextFrameUnlessCancelled)
{
    auto stops = [this] { return fake.calls(VideoManager::kManagerClass, "stopUpload").size(); };
    Scene* scene = runScene();
    ExitLayer* exit = ExitLayer::create();
    scene->addChild(exit, 200);
    frames(1);

    exit->onUploadingAlertDown(true);
    frames(2);
    EXPECT_EQ(stops(), 0u);
    EXPECT_FALSE(exit->isVisible());

    exit->onUploadingAlertDown(false);
    // The upload is stopped within the call, while the dialog waits for the next frame. Reading
    // both before frames(1) pins that order.
    EXPECT_EQ(stops(), 1u);
    EXPECT_FALSE(exit->isVisible());
    frames(1);
    EXPECT_TRUE(exit->isVisible());

    frames(20);
    // The handler runs with a null sender, so it must not depend on which button called it.
    exit->onYesButtonTouch(nullptr);
    EXPECT_TRUE(director()->isQuitRequested());
}

TEST_F(Panels, AboutBackButtonReportsOnlyOnce)
{
    Scene* scene = runScene();
    InfoLayer* page = InfoLayer::create();
    page->setDelegate(this);
    // Hidden before it is added, so that becoming visible is the work of runShowIn.
    page->hide();
    scene->addChild(page);
    bool shownIn = false;
    // The completion is what turns touches on; until then the back button must refuse them, as the
    // check right after this call shows.
    page->runShowIn(0, [&] {
        shownIn = true;
        page->setTouchEnabled(true);
    });
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(page->getBackButton()->isTouchEnabled());
    seconds(0.95f); // at most 0.5 + 0.4 s
    ASSERT_TRUE(shownIn);
    for (Ref* picture : *page->getPictures())
        EXPECT_FLOAT_EQ(static_cast<Node*>(picture)->getScale(), 1);

    tapNode(page->getBackButton());
    // The page is not shown again in between, so the first tap has to shut the button: one report
    // and one click sound.
    tapNode(page->getBackButton());
    EXPECT_THAT(infoReturns, ElementsAre(page));
    EXPECT_EQ(audioCalls("playEffect", "res/sound/Button.mp3"), 1);

    bool shownOut = false;
    page->runShowOut(0, [&] { shownOut = true; });
    seconds(0.95f);
    EXPECT_TRUE(shownOut);
    EXPECT_FALSE(page->isVisible());
}

TEST_F(Panels, AboutShowInEndsAfterTheSlowestPicture)
{
    Scene* scene = runScene();
    for (long seed : {1L, 7L, 20240601L}) {
        // Fixes the sequence of the drand48 family, so each seed gives the same timings on every
        // run.
        srand48(seed);
        InfoLayer* page = InfoLayer::create();
        scene->addChild(page);
        // The callback copies the loop's counter, so doneAt is the index of the frame step in
        // which the show-in ended; -1 means not yet.
        int doneAt = -1;
        int frame = 0;
        page->runShowIn(0, [&] { doneAt = frame; });
        for (; frame < 60 && doneAt < 0; ++frame)
            frames(1);
        EXPECT_GE(doneAt, 12) << seed; // never before the fastest picture (0.2 s)
        // The slowest picture may take 0.9 s, which is 54 frames at 60 a second, plus one to
        // spare.
        EXPECT_LE(doneAt, 55) << seed;
        // A picture still turning here would mean that the completion did not wait for the slowest
        // one.
        for (Ref* picture : *page->getPictures())
            EXPECT_NEAR(static_cast<Node*>(picture)->getRotation(), 0, 1e-3) << seed;
    }
}

TEST_F(Panels, SubmitBackButtonPlaysTheClickAndReports)
{
    Scene* scene = runScene();
    SubmitLayer* panel = SubmitLayer::create();
    scene->addChild(panel);
    frames(1);
    ControlButton* back = panel->getBackButton();
    ASSERT_NE(back, nullptr);
    // The position is the button's centre, 10 away from the left and top edges of a 640 high
    // screen: a button of 100 x 60 would sit at (60, 600).
    EXPECT_EQ(back->getPosition(), Point(back->getContentSize().width / 2 + 10,
                                         640 - back->getContentSize().height / 2 - 10));
    tapNode(back);
    EXPECT_THAT(submitReturns, IsEmpty()) << "no listener set yet";
    EXPECT_EQ(audioCalls("playEffect", "res/sound/Button.mp3"), 1);
    panel->setDelegate(this);
    tapNode(back);
    EXPECT_THAT(submitReturns, ElementsAre(panel));
}

} // namespace
