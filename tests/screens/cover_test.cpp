/*
 * Plays the cover screen through simulated taps and run time, then checks what its menu shows,
 * logs, sounds and asks of the host platform. The fixture puts a MainScene with a cover on the
 * director and waits for the menu to show in, so tests start from an idle menu and reach its nodes
 * by tag. Buttons of a group can be pressed only after openLeft or openRight has fanned that group
 * out and waited for it. Sound, share, video, settings, hooks and the main layer factory are
 * shared by the whole process, so what a test changes there has to be put back.
 */
#include "screens_support.h"

#include "screens/front/CoverLayer.h"
#include "screens/front/CoverMenuLayer.h"
#include "screens/videos/ExcellentVideoLayer.h"
#include "video/NKSystemVideoPlayer.h"
#include "video/NKSystemVideoPlayerNatives.h"
#include "screens/front/InfoLayer.h"
#include "screens/main/MainScene.h"
#include "screens/front/SubmitLayer.h"

#include "ui/QMButton.h"
#include "framework/QMSound.h"

#include "framework/QMMessageManager.h"
#include "framework/QMShare.h"

#include "engine/platform/Settings.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Scale9Sprite.h"
#include "support/param_names.h"

#include <gmock/gmock.h>

using namespace engine;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// The fixture for the cover tests. hub and menu are plain pointers that hold no reference, so a
// test that replaces the running scene must not call through them afterwards; comparing the
// address is fine.
class Cover : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        hub = MainScene::createWithCoverLayer();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use hub and
        // menu without checking them again. TearDown still runs.
        ASSERT_NE(hub, nullptr);
        director()->runWithScene(hub);
        // The scene enters in its first frame, and the cover's timers count from there.
        frames(1);
        menu = hub->getCoverLayer()->getMenu();
        seconds(1); // the menu has shown in
    }
    void TearDown() override
    {
        // The factory, the hooks and the mute flag outlive the scene. Left in place, they would
        // reach the next test, and hooks or factories that captured a test's locals by reference
        // would point at dead variables.
        MainScene::setMainLayerFactory(nullptr);
        CoverMenuLayer::setFeaturedPanelHooks({});
        QMSound::shared()->setIsMusicMute(false);
        ScreensTest::TearDown();
    }

    // Finds the node for a tag. The two corner items and the play item have getters of their own;
    // other tags go to the group buttons, where 1 to 4 belong to the left group and 5 to 8 to the
    // right one.
    Node* button(int tag)
    {
        switch (tag) {
        case CoverMenuLayer::kLeftBottomTag:
            return menu->getLeftItem();
        case CoverMenuLayer::kRightBottomTag:
            return menu->getRightItem();
        case CoverMenuLayer::kPlayTag:
            return menu->getPlayItem();
        default:
            return menu->getGroupButton(tag);
        }
    }
    void press(int tag) { tapNode(button(tag)); }
    // The wait outlasts the fan-out. While that runs the menu is busy and drops presses, so a
    // button tapped earlier would do nothing.
    void openLeft()
    {
        press(CoverMenuLayer::kLeftBottomTag);
        seconds(0.4f);
    }
    void openRight()
    {
        press(CoverMenuLayer::kRightBottomTag);
        seconds(0.4f);
    }
    bool shown(int tag) { return button(tag)->isVisible(); }
    float y(int tag) { return button(tag)->getPositionY(); }
    float h(int tag) { return button(tag)->getContentSize().height; }
    // Compares only the end of the current music's name, so a folder in front of the file name
    // does not matter.
    bool musicPlaying() { return m_audio->music().ends_with(CoverMenuLayer::kTitleMusic); }

    MainScene* hub = nullptr;
    CoverMenuLayer* menu = nullptr;
};

TEST_F(Cover, ShowsInAndStartsTheTitleMusicOneSecondAfterEntering)
{
    // The fixture's own cover has already shown in, so a second one is needed to watch the start
    // from its first frame.
    auto* fresh = MainScene::createWithCoverLayer();
    director()->replaceScene(fresh);
    frames(1);
    // The first cover's title music may be running by now. Without this stop, the check at 0.9 s
    // could fail because of the old cover.
    QMSound::shared()->stopMusic();
    CoverMenuLayer* m = fresh->getCoverLayer()->getMenu();
    EXPECT_GT(m->getTitle()->getPositionY(), 640) << "the title waits above the screen";
    seconds(0.9f);
    EXPECT_FALSE(musicPlaying());
    // The title rests at half the width, 1136 / 2 = 568, and at 0.6 of the height, 384.
    EXPECT_EQ(m->getTitle()->getPosition(), Point(568, 0.6f * 640));
    EXPECT_TRUE(m->getLeftItem()->isVisible());
    EXPECT_TRUE(m->getRightItem()->isVisible());
    EXPECT_TRUE(m->getFigure()->isVisible());
    EXPECT_FALSE(m->getGroupButton(1)->isVisible());
    // This brings the time to about 1.1 s, so the two music checks lie on either side of the one
    // second mark.
    seconds(0.2f);
    EXPECT_TRUE(musicPlaying());

    // Silence first, so the next check can pass only if the foreground message itself starts the
    // music, with no wait.
    QMSound::shared()->stopMusic();
    QMMessageManager::shared()->postMessage(QMMessageEnterForeground, nullptr);
    EXPECT_TRUE(musicPlaying());
}

TEST_F(Cover, LeftGroupFansOutOnceEvenWhenPressedTwiceAndCollapsesAgain)
{
    press(CoverMenuLayer::kLeftBottomTag);
    // Busy is set by the press itself, not by the first animation frame, which is what makes a
    // second press in the same frame harmless.
    EXPECT_TRUE(menu->isBusy());
    EXPECT_FALSE(menu->getLeftHolidayMark()->isVisible());
    press(CoverMenuLayer::kLeftBottomTag); // ignored: still busy
    seconds(0.4f);
    EXPECT_FALSE(menu->isBusy());
    // One open sound and no close sound show that the second press neither restarted the fan-out
    // nor turned it into a collapse.
    EXPECT_EQ(audioCalls("playEffect", "Button Open.mp3"), 1);
    EXPECT_EQ(audioCalls("playEffect", "Button Close.mp3"), 0);

    // The buttons stack upwards in the order 1, 2, 4, 3. The first sits 10 above the corner item
    // plus 0.8 of its own height; each later one adds its own height and a gap of 10. With a
    // corner item 60 high and buttons 50 high that gives 110, 170, 230 and 290.
    const float s1 = 10 + menu->getLeftItem()->getContentSize().height + 0.8f * h(1);
    const float s2 = s1 + h(2) + 10;
    const float s3 = s2 + h(4) + 10;
    const float s4 = s3 + h(3) + 10;
    for (int tag : {1, 2, 3, 4})
        EXPECT_TRUE(shown(tag)) << tag;
    EXPECT_FLOAT_EQ(y(1), s1);
    EXPECT_FLOAT_EQ(y(2), s2);
    EXPECT_FLOAT_EQ(y(4), s3);
    EXPECT_FLOAT_EQ(y(3), s4);

    press(CoverMenuLayer::kLeftBottomTag);
    seconds(0.4f);
    for (int tag : {1, 2, 3, 4})
        EXPECT_FALSE(shown(tag)) << tag;
    EXPECT_TRUE(menu->getLeftHolidayMark()->isVisible());
    EXPECT_FALSE(menu->isBusy());
    // Three presses but two events: opening and collapsing log the same name, and the ignored
    // press logs nothing.
    EXPECT_THAT(events(), ElementsAre("cover_game_setting", "cover_game_setting"));
}

// Checks the right group, where button 7 stays hidden although the group is open.
TEST_F(Cover, RightGroupKeepsTheRateButtonHiddenAndPutsRecommendAboveTheFeaturedVideos)
{
    openRight();
    EXPECT_TRUE(shown(5));
    EXPECT_TRUE(shown(6));
    EXPECT_FALSE(shown(7));
    EXPECT_TRUE(shown(8));
    // Button 8 stands directly on button 6, with one gap of 10. The hidden button 7 must leave no
    // hole in the stack.
    EXPECT_FLOAT_EQ(y(8), y(6) + h(8) + 10);
    // The corner icon makes a half turn while the group is open and has to be back at 0 after the
    // collapse.
    EXPECT_FLOAT_EQ(menu->getRightIcon()->getRotation(), 180);

    press(CoverMenuLayer::kRightBottomTag);
    seconds(0.4f);
    for (int tag : {5, 6, 7, 8})
        EXPECT_FALSE(shown(tag)) << tag;
    EXPECT_FLOAT_EQ(menu->getRightIcon()->getRotation(), 0);
}

TEST_F(Cover, AboutPageOpensOverTheShownOutMenuAndReportsItsBackButtonOnce)
{
    openLeft();
    press(CoverMenuLayer::kAboutTag);
    // The page exists as soon as the button is pressed, while the menu is still on its way out.
    // The submit panel in the next test comes later.
    InfoLayer* page = menu->getInfoLayer();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getParent(), menu);
    EXPECT_TRUE(logged("cover_game_credits"));
    seconds(0.5f);
    EXPECT_FALSE(menu->getPlayItem()->isVisible()) << "the menu has shown out";
    EXPECT_FALSE(shown(1)) << "the open group collapsed";
    seconds(0.5f); // the page is in after at most 0.9 s
    // The back button takes touches only when the page has arrived. This stops the test here if it
    // has not, as the taps below would then prove nothing.
    ASSERT_TRUE(page->getBackButton()->isTouchEnabled());

    tapNode(page->getBackButton());
    tapNode(page->getBackButton()); // its touches went off with the first
    // Long enough for the page to leave and the menu to show in again.
    seconds(1.0f);
    EXPECT_EQ(menu->getInfoLayer(), nullptr);
    EXPECT_TRUE(menu->getPlayItem()->isVisible());
    EXPECT_FALSE(menu->isBusy());
    EXPECT_FALSE(menu->getLeftHolidayMark()->isVisible()) << "marks come back only when a group is closed";
}

TEST_F(Cover, SubmitPanelComesAfterTheMenuHasGoneAndLeavesWithTheTitleMusic)
{
    openLeft();
    press(CoverMenuLayer::kSubmitTag);
    // The panel must be absent at 0.3 s and present at 0.5 s, so it is made between the two, when
    // the menu has left.
    seconds(0.3f);
    EXPECT_EQ(menu->getSubmitLayer(), nullptr);
    seconds(0.2f);
    SubmitLayer* panel = menu->getSubmitLayer();
    ASSERT_NE(panel, nullptr);
    // Stopped by hand so that the music check below can pass only if leaving the panel starts it
    // again.
    QMSound::shared()->stopMusic();

    tapNode(panel->getBackButton());
    // The panel is gone within the tap, without a show-out, and the menu is free again before it
    // has finished showing in.
    EXPECT_EQ(menu->getSubmitLayer(), nullptr);
    EXPECT_TRUE(musicPlaying());
    EXPECT_FALSE(menu->isBusy());
    seconds(1);
    EXPECT_TRUE(menu->getPlayItem()->isVisible());
}

TEST_F(Cover, MusicSwitchShowsTheNewStateAndTheMarkFollowsTheFacade)
{
    openLeft();
    // A press inverts the shared mute flag; the mark is visible exactly while that flag is set.
    // Muting also stops the title music, and unmuting starts it again at once.
    press(CoverMenuLayer::kMusicTag);
    EXPECT_TRUE(QMSound::shared()->getIsMusicMute());
    EXPECT_TRUE(menu->getMusicOffMark()->isVisible());
    EXPECT_FALSE(musicPlaying());

    press(CoverMenuLayer::kMusicTag);
    EXPECT_FALSE(QMSound::shared()->getIsMusicMute());
    EXPECT_FALSE(menu->getMusicOffMark()->isVisible());
    EXPECT_TRUE(musicPlaying());
}

TEST_F(Cover, MuteSetElsewhereShowsOnTheMarkAtTheNextPress)
{
    // The flag is changed behind the menu's back. The menu does not watch it, so the mark stays
    // stale until a press makes the menu read the flag again.
    QMSound::shared()->setIsMusicMute(true);
    EXPECT_FALSE(menu->getMusicOffMark()->isVisible());
    press(CoverMenuLayer::kLeftBottomTag);
    EXPECT_TRUE(menu->getMusicOffMark()->isVisible());
}

TEST_F(Cover, FeedbackOpensTheConfiguredPageInTheWebView)
{
    // The address comes from the settings at the time of the press, so it can be set after the
    // menu was built.
    Settings::shared().set("feedbackUrl", "http://127.0.0.1:18080/feedback.html");
    openLeft();
    press(CoverMenuLayer::kFeedbackTag);
    auto calls = fake.calls("com/pelmarigons/tumblequiz/NKDeviceAndroid", "NKShowWebView");
    // A fatal check, because the next line indexes the first call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arg(0), "http://127.0.0.1:18080/feedback.html");
    // The settings are shared and TearDown does not touch this key, so the test puts it back
    // itself.
    Settings::shared().set("feedbackUrl", "");
}

TEST_F(Cover, FeaturedPanelIsMadeOnceAndShownAgainWithAFreshList)
{
    int made = 0;
    std::vector<Layer*> reloaded;
    CoverMenuLayer* listener = nullptr;
    // The first hook builds the panel for the menu that asks; the second is told to refresh a
    // panel that already exists. Both capture locals by reference, so they must not be called
    // after the test body ends.
    CoverMenuLayer::setFeaturedPanelHooks({[&](CoverMenuLayer* m) -> Layer* {
                                               ++made;
                                               listener = m;
                                               return Layer::create();
                                           },
                                           [&](Layer* panel) { reloaded.push_back(panel); }});
    openRight();
    press(CoverMenuLayer::kFeaturedTag);
    Layer* panel = menu->getFeaturedPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(listener, menu);
    EXPECT_EQ(panel->getZOrder(), 1000);
    seconds(0.5f);
    EXPECT_FALSE(menu->getPlayItem()->isVisible());

    // Called directly in place of the panel's own back button. The panel is hidden but kept, which
    // is why its pointer stays usable below.
    menu->excellentLayerReturn(nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(musicPlaying());
    // The menu has to finish showing in before the right group can be opened again.
    seconds(1);
    openRight();
    press(CoverMenuLayer::kFeaturedTag);
    EXPECT_EQ(made, 1);
    // Exactly one refresh: the second opening asks for it, while the first, which has just built
    // the panel, does not.
    EXPECT_THAT(reloaded, ElementsAre(panel));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isTouchEnabled());
}

TEST_F(Cover, TheFeaturedButtonOpensTheGamesOwnPanel)
{
    openRight();
    press(CoverMenuLayer::kFeaturedTag);
    seconds(0.5f);
    // No hooks are set here, so the menu falls back on the game's own panel, with itself as the
    // one to return to.
    auto* panel = dynamic_cast<ExcellentVideoLayer*>(menu->getFeaturedPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getDelegateReturn(), menu);
    EXPECT_EQ(panel->getZOrder(), 1000);
    EXPECT_TRUE(logged("cover_play_wonderful_video"));
}

TEST_F(Cover, TutorialVideoStopsTheMusicAndItsEndBringsItBack)
{
    NKSystemVideoPlayerRegisterNatives(); // the fake host starts with an empty native table
    openRight();
    press(CoverMenuLayer::kTutorialTag);
    auto played = fake.calls(NKSystemVideoPlayer::kJavaClass, "playLocalVideo");
    ASSERT_EQ(played.size(), 1u);
    // The Java method takes a string and a boolean and returns nothing; the boolean is the second
    // argument checked below.
    EXPECT_EQ(played[0].signature, "(Ljava/lang/String;Z)V");
    EXPECT_EQ(played[0].arg(0), "res/videos/opening_video.mp4");
    EXPECT_FALSE(played[0].args.at(1).toBool());
    EXPECT_EQ(NKSystemVideoPlayer::shared()->getDelegate(), menu);
    EXPECT_FALSE(musicPlaying());

    // The phone's player reports its end on a later frame.
    fake.fire(NKSystemVideoPlayer::kJavaClass, "onVideoPlayFinished", {host::Value(false)});
    frames(1);
    EXPECT_TRUE(musicPlaying());

    // The player is a singleton that outlives the cover. If the cover did not sign off when it
    // goes, the player would keep a pointer to a destroyed menu.
    director()->replaceScene(Scene::create());
    frames(2);
    EXPECT_EQ(NKSystemVideoPlayer::shared()->getDelegate(), nullptr) << "a cover that goes is no listener any more";
}

TEST_F(Cover, RecommendSharesTheQrCodeToMoments)
{
    openRight();
    press(CoverMenuLayer::kRecommendTag);
    auto shares = fake.invokes("QMShareShareImage");
    ASSERT_EQ(shares.size(), 1u);
    // The fields of the share call travel in one string, separated by "###/".
    EXPECT_THAT(shares[0], HasSubstr("1###/"));
    EXPECT_THAT(shares[0], HasSubstr("res/image/share_qrcode.png###/"));
    // The menu listens from the moment it shares until an outcome is reported; the outcome tests
    // below check the sign-off.
    EXPECT_EQ(QMShare::shared()->getshareDelegate(), menu);
    EXPECT_TRUE(logged("click_recommend###点击_推荐给好友"));
}

enum class Report { Success, Fail, Cancel };

const char* reportName(Report report)
{
    switch (report) {
    case Report::Success: return "Success";
    case Report::Fail: return "Fail";
    case Report::Cancel: return "Cancel";
    }
    // Reached only by a value outside the enumerators; without it such a value would run off the
    // end of the function.
    return "";
}

struct ShareOutcome {
    Report report;
    std::vector<std::string> box; // text, title; empty for none

    // GoogleTest finds this through the argument's type and prints the outcome's name in place of
    // raw bytes.
    friend void PrintTo(const ShareOutcome& c, std::ostream* os) { *os << reportName(c.report); }
};

class CoverShareResult : public Cover, public ::testing::WithParamInterface<ShareOutcome> {};

TEST_P(CoverShareResult, TellsThePlayerAndStopsListening)
{
    // Sharing first makes the menu the delegate, so the null at the end shows that the outcome
    // handler cleared it.
    openRight();
    press(CoverMenuLayer::kRecommendTag);
    switch (GetParam().report) {
    case Report::Success:
        menu->onCommShareSuccess();
        break;
    case Report::Fail:
        menu->onCommShareFail();
        break;
    case Report::Cancel:
        menu->onCommShareCancel();
        break;
    }
    const auto& history = getMessageBoxHistory();
    if (GetParam().box.empty()) {
        EXPECT_THAT(history, IsEmpty());
    } else {
        // Fatal, so that the two lines after it never index an empty history.
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].text, GetParam().box[0]);
        EXPECT_EQ(history[0].title, GetParam().box[1]);
    }
    EXPECT_EQ(QMShare::shared()->getshareDelegate(), nullptr);
}

// A cancelled share has an empty box and so expects no message at all; the other two expect one
// box with the given text and title.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, CoverShareResult,
    ::testing::Values(ShareOutcome{Report::Success, {"已经分享到微信朋友圈", "分享成功"}},
                      ShareOutcome{Report::Fail, {"分享失败，请再次分享", "分享失败"}},
                      ShareOutcome{Report::Cancel, {}}),
    [](const auto& testCase) { return std::string(reportName(testCase.param.report)); });

TEST_F(Cover, PlayStartsTheMainScreenFourTenthsOfASecondLaterEvenWithAGroupOpen)
{
    Layer* made = nullptr;
    Scene* parent = nullptr;
    MainScene::setMainLayerFactory([&](Scene* scene) {
        made = Layer::create();
        parent = scene;
        scene->addChild(made);
        // The pointer is only stored and compared. The object is a plain Layer, so calling a
        // MainLayer method through it would be undefined.
        return reinterpret_cast<MainLayer*>(made); // the real main screen lives elsewhere
    });
    openLeft();
    press(CoverMenuLayer::kPlayTag);
    // Touches go off with the press, so a second tap during the delay cannot start the game twice.
    EXPECT_FALSE(menu->getPlayMenu()->isTouchEnabled());
    EXPECT_TRUE(logged("click_start_game###点击_开始游戏"));
    EXPECT_TRUE(logged("cover_enter_game"));
    seconds(0.3f);
    // At 0.3 s the cover still runs and at 0.5 s the new scene does, which brackets the delay of
    // 0.4 s.
    EXPECT_EQ(director()->getRunningScene(), hub);
    seconds(0.2f);
    auto* next = dynamic_cast<MainScene*>(director()->getRunningScene());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, hub);
    EXPECT_EQ(parent, next);
    // Cast back to the type it was made with, to compare the same address.
    EXPECT_EQ(reinterpret_cast<Layer*>(next->getMainLayer()), made);
    EXPECT_EQ(next->getCoverLayer(), nullptr);
}

TEST_F(Cover, WithoutAMainScreenThePlayButtonBringsTheMenuBack)
{
    press(CoverMenuLayer::kPlayTag);
    // No factory is registered here, so no main screen can be made. The wait covers the show-out,
    // the failed start and the menu's return, after which play must be pressable again.
    seconds(1.5f);
    EXPECT_EQ(director()->getRunningScene(), hub);
    EXPECT_TRUE(menu->getPlayItem()->isVisible());
    EXPECT_TRUE(menu->getPlayMenu()->isTouchEnabled());
}

} // namespace
