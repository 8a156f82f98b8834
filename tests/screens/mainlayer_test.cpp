/*
 * Tests the main screen as the owner of a session: it shows the shelf of decks, opens a card,
 * builds a round inside the card's layer, and takes the result and the rewards back. Most tests
 * call the delegate methods directly where a button or a child layer would, then run time until
 * the animations are over. Player, MissionManager and the video player are singletons shared by
 * the tests, so SetUp and the tests set the counters they rely on. The main layer factory must be
 * registered before a scene with a main layer is made.
 */
#include "screens_support.h"

#include <cstdio>

#include "screens/main/ChannelPackNode.h"
#include "screens/main/ChannelsLayer.h"
#include "screens/main/MainLayer.h"
#include "screens/main/MainMenuLayer.h"
#include "screens/main/MainScene.h"
#include "screens/main/PackEntrance.h"
#include "screens/main/PackEntranceLayer.h"
#include "screens/popups/DebugMenuLayer.h"

#include "engine/base/Array.h"

#include "round/PlayLayer.h"
#include "round/result/ResultLayer.h"

#include "video/NKSystemVideoPlayer.h"
#include "video/NKSystemVideoPlayerNatives.h"

#include "ui/QMTouchableSpriteSimple.h"
#include "ui/SimpleScrollView.h"

#include "game/MetaData.h"
#include "game/MissionManager.h"
#include "game/Player.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/UserDefault.h"

#include <gmock/gmock.h>

using namespace engine;

namespace {

class Main : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        (void)Player::shared()->load();
        // The mission counters live in a singleton and would carry over from an earlier test, so
        // both start from 0.
        MissionManager::getInstance()->setFriendFaceNum(0);
        MissionManager::getInstance()->setRightQuestionNum(0);
        // MainScene builds its main layer through this factory. TearDown takes it away again, so
        // other tests see a hub without a main screen.
        MainLayer::registerWithMainScene();
    }
    void TearDown() override
    {
        MainScene::setMainLayerFactory(nullptr);
        // The resource service keeps the first writable path it saw: take the
        // save file away so later tests start without one.
        std::remove(Player::saveFilePath().c_str());
        ScreensTest::TearDown();
    }
    // Runs the main screen until it is idle. It gives null when the hub cannot be made, so callers
    // check the result before using it.
    MainLayer* start()
    {
        MainScene* hub = MainScene::createWithMainLayer();
        if (!hub)
            return nullptr;
        director()->runWithScene(hub);
        frames(1);
        seconds(2.5f); // shelf and menu have shown in
        return hub->getMainLayer();
    }
    // Decks are stored under their channel name. The tutorial and the entrance for custom decks
    // are found the same way as the others.
    ChannelPackNode* deck(MainLayer* main, const std::string& name)
    {
        return main->getChannelsLayer()->getDictionary()->at<ChannelPackNode>(name);
    }
    // Opens the card and presses play.
    // Opens the card and presses play; a round length stands for the card's
    // choice.
    PlayLayer* play(MainLayer* main, ChannelPackNode* pack, int length = 0)
    {
        main->onChannelsPackClicked(pack);
        seconds(1.5f);
        // Null here means that the card did not open; null from the last line means that it opened
        // but no round was started.
        if (!main->getPackEntranceLayer())
            return nullptr;
        // Set after the card is open and before play is pressed, because the round takes its
        // length when it is built. A length of 0 leaves the card's own choice alone.
        if (length)
            pack->setGameCNT(length);
        main->onPlay(main->getPackEntranceLayer());
        seconds(1.5f);
        return main->getPlayLayer();
    }
    // Walks up the parents. A node counts as inside itself, and a null node is inside nothing.
    static bool isInside(const Node* node, const Node* ancestor)
    {
        for (; node; node = node->getParent())
            if (node == ancestor)
                return true;
        return false;
    }
};

TEST_F(Main, BuildsItsPartsAndShowsInWithTheGuideOnFirstLaunch)
{
    // The guide flag has not been set, so this start counts as the first launch. The later tests
    // set it beforehand to keep the guide out of the way.
    MainLayer* main = start();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getScrollView()->getContainer(), main->getChannelsLayer());
    EXPECT_EQ(main->getChannelsLayer()->getPositionX(), 0);
    EXPECT_TRUE(main->getMenu()->isVisible());
    EXPECT_EQ(main->getMask()->getZOrder(), MainLayer::kMaskZ);
    EXPECT_FALSE(main->getMask()->isVisible());
    EXPECT_TRUE(main->isMusicPlaying());
    EXPECT_EQ(audioCalls("playMusic", "Channels Bg.m4a"), 1);
    ASSERT_NE(main->getGuide(), nullptr);
    // Showing the guide already sets the flag, before the player dismisses it.
    EXPECT_TRUE(MainLayer::hasShowGuide());
    main->onBtnKnown();
    EXPECT_EQ(main->getGuide(), nullptr);
}

TEST_F(Main, LaterLaunchStartsTheShelfShiftedWithoutGuide)
{
    MainLayer::setShowGuide();
    MainLayer* main = start();
    ASSERT_NE(main, nullptr);
    ChannelsLayer* shelf = main->getChannelsLayer();
    // The shelf begins moved left by two gaps and half a card, a hint that it scrolls. With a gap
    // of 20 and a card width of 200 that is -(40 + 100) = -140.
    EXPECT_FLOAT_EQ(shelf->getPositionX(), -(2 * shelf->getPackPadding() + 0.5f * shelf->getPackWidth()));
    EXPECT_EQ(main->getGuide(), nullptr);
}

TEST_F(Main, PlayBuildsTheRightRoundInsideTheCardLayer)
{
    MainLayer::setShowGuide();
    MainLayer* main = start();
    ASSERT_NE(main, nullptr);

    PlayLayer* teach = play(main, deck(main, MetaData::kTutorialDeckName));
    ASSERT_NE(teach, nullptr);
    EXPECT_EQ(teach->getState(), PlayLayer::StateTutorial);
    EXPECT_TRUE(isInside(teach, main->getPackEntranceLayer()));
    EXPECT_EQ(teach->getDelegate(), main);
    EXPECT_FALSE(main->isMusicPlaying());
    // Leaving a round early: the quit sound plays and the shelf returns, but no result screen
    // opens, as the checks below show.
    main->onPlayReturn(teach, false);
    seconds(2);
    EXPECT_EQ(main->getPlayLayer(), nullptr);
    EXPECT_EQ(audioCalls("playEffect", "Quit Main.m4a"), 1);
    EXPECT_TRUE(main->getChannelsLayer()->isVisible());
    EXPECT_EQ(main->getResultLayer(), nullptr);

    // A deck of the tables, with the round length chosen on the card.
    ChannelPackNode* first = main->getChannelsLayer()->getFirstPackNode();
    ASSERT_NE(first, nullptr);
    PlayLayer* round = play(main, first, 180);
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->getDeckName(), first->getChannelName());
    // The clock holds the 180 chosen on the card, so the choice reached the round.
    EXPECT_EQ(round->getClock(), 180);
    EXPECT_TRUE(isInside(round, main->getPackEntranceLayer()));
    EXPECT_FALSE(main->getChannelsLayer()->isVisible());
}

TEST_F(Main, CustomEntranceStartsNothing)
{
    MainLayer::setShowGuide();
    MainLayer* main = start();
    ASSERT_NE(main, nullptr);
    ChannelPackNode* entrance = deck(main, MetaData::kCustomEntranceName);
    ASSERT_NE(entrance, nullptr);
    // Null alone would also fit a card that failed to open. The next check rules that out: the
    // card layer is there, and only the round is missing.
    EXPECT_EQ(play(main, entrance), nullptr);
    EXPECT_NE(main->getPackEntranceLayer(), nullptr);
}

TEST_F(Main, CompletedRoundUpdatesStatisticsAndOpensTheResult)
{
    MainLayer::setShowGuide();
    MainLayer* main = start();
    ASSERT_NE(main, nullptr);
    ChannelPackNode* first = main->getChannelsLayer()->getFirstPackNode();
    ASSERT_NE(first, nullptr);
    // A copy of the name, kept for the checks made after the round has gone.
    std::string name = first->getChannelName();
    // Starts at the cap, so finishing the round must leave it at 20 while the other counters go
    // from 0 to 1.
    MissionManager::getInstance()->setFriendFaceNum(20);
    PlayLayer* round = play(main, first);
    ASSERT_NE(round, nullptr);

    main->onPlayComplished(round);
    // Time for the round to leave and for the result screen to take its place.
    seconds(2);
    Player* player = Player::shared();
    EXPECT_EQ(player->getPlayCount(), 1);
    EXPECT_EQ(MissionManager::getInstance()->getRightQuestionNum(), 1);
    EXPECT_EQ(MissionManager::getInstance()->getFriendFaceNum(), 20); // capped
    EXPECT_THAT(player->getPlayedChannels(), ::testing::Contains(name));
    EXPECT_EQ(main->getPlayLayer(), nullptr);
    EXPECT_TRUE(main->isMusicPlaying());

    // The result screen lives in the main screen at z-order 0, above the
    // menu bar and below the mask and the card layer.
    ResultLayer* result = main->getResultLayer();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getParent(), main);
    EXPECT_EQ(result->getZOrder(), 0);
    EXPECT_EQ(result->getDelegate(), main);
    EXPECT_EQ(result->getScreenDelegate(), main);
    // Among children of equal z-order, the later one in the list is drawn on top.
    EXPECT_GT(main->getChildren()->indexOfObject(result), main->getChildren()->indexOfObject(main->getMenu()))
        << "drawn over the menu bar";

    // Play again starts the next round at once, reusing the card still in
    // its layer, while the result shrinks away and goes.
    RefPtr<ResultLayer> shown(result);
    // The extra reference taken above keeps the result alive after the main screen lets go of it,
    // so its state can still be read.
    main->onResultPlayAgain(result);
    EXPECT_NE(main->getPlayLayer(), nullptr);
    EXPECT_EQ(shown->getParent(), main);
    // Halfway through the shrinking: the scale is already below its resting value, but the layer
    // is not yet removed. At 0.4 s it has no parent any more.
    seconds(0.2f);
    EXPECT_LT(shown->getContentNode()->getScale(), shown->getFitScale());
    seconds(0.2f);
    EXPECT_EQ(shown->getParent(), nullptr);
    EXPECT_EQ(main->getResultLayer(), nullptr);
    seconds(1.1f);
    ASSERT_NE(main->getPlayLayer(), nullptr);
    // The new round uses the same deck, though nothing was picked on the shelf again.
    EXPECT_EQ(main->getPlayLayer()->getDeckName(), name);
}

TEST_F(Main, ResultReturnShowsTheShelfAfterTheShowOut)
{
    MainLayer::setShowGuide();
    MainLayer* main = start();
    ASSERT_NE(main, nullptr);
    PlayLayer* round = play(main, main->getChannelsLayer()->getFirstPackNode());
    ASSERT_NE(round, nullptr);
    main->onPlayComplished(round);
    seconds(2);
    ResultLayer* result = main->getResultLayer();
    ASSERT_NE(result, nullptr);
    // Hidden by hand, so the last check can pass only if the return itself shows the menu again.
    main->getMenu()->setVisible(false);
    main->onResultReturn(result);
    EXPECT_EQ(main->getResultLayer(), result) << "kept during its show-out";
    // The result is released after its show-out; the shelf then needs more time to come in.
    seconds(0.35f);
    EXPECT_EQ(main->getResultLayer(), nullptr);
    seconds(1.5f);
    EXPECT_TRUE(main->getChannelsLayer()->isVisible());
    EXPECT_TRUE(main->getMenu()->isVisible());
}

// The missions popup plays the tutorial video without listening: the main
// screen hears the end and gives the reward once.
TEST_F(Main, TutorialVideoEndGivesFiftyPillsOnceAndRestartsTheMusic)
{
    MainLayer* main = start();
    ASSERT_NE(main, nullptr);
    NKSystemVideoPlayerRegisterNatives(); // the fake host starts with an empty native table
    NKSystemVideoPlayer* player = NKSystemVideoPlayer::shared();
    // The main screen registers as the listener when it starts, before any video is played.
    EXPECT_EQ(player->getDelegate(), main);
    MissionManager* missions = MissionManager::getInstance();
    missions->setTutorialVideoNum(0);
    // There is only a way to add pills, so the difference is added to reach exactly 10. With 50 in
    // hand this adds -40.
    Player::shared()->addPills(10 - Player::shared()->getPills());

    struct Case {
        bool flag;
        int pills;
        int watched;
    };
    // The phone's "skipped" flag earns nothing; the first watch earns 50;
    // a second watch nothing more.
    for (const Case& c : {Case{true, 10, 0}, Case{false, 60, 1}, Case{false, 60, 1}}) {
        // Counted anew on each pass, so the check below sees one restart per video, whether or not
        // it was rewarded.
        const int musicBefore = audioCalls("playMusic", "Channels Bg.m4a");
        player->playLocalVideo("res/videos/opening_video.mp4", "Opening", false);
        fake.fire(NKSystemVideoPlayer::kJavaClass, "onVideoPlayFinished", {host::Value(c.flag)});
        frames(1);
        EXPECT_EQ(Player::shared()->getPills(), c.pills) << c.flag;
        // The watch counter is what stops a second reward: it goes from 0 to 1 with the 50 pills
        // and then stays at 1, and so do the pills at 60.
        EXPECT_EQ(missions->getTutorialVideoNum(), c.watched) << c.flag;
        EXPECT_EQ(audioCalls("playMusic", "Channels Bg.m4a"), musicBefore + 1);
    }

    director()->replaceScene(Scene::create());
    frames(2);
    // The player outlives the screen, so the main layer has to sign off when it goes or leave a
    // dangling pointer behind.
    EXPECT_EQ(player->getDelegate(), nullptr);
}

TEST_F(Main, ReviewSwitchFollowsTheOnlineParameterAfterTwoSeconds)
{
    fake.answerInvoke("QMUmengGetConfigParam", "On");
    Player::shared()->setReviewSwitch(false);
    // start() is not used here: it runs more than 2.5 s and would pass the moment when the
    // parameter is read.
    MainScene* hub = MainScene::createWithMainLayer();
    ASSERT_NE(hub, nullptr);
    director()->runWithScene(hub);
    // Too early at 1.5 s; the next second takes it past the two second mark.
    seconds(1.5f);
    EXPECT_FALSE(Player::shared()->getReviewSwitch());
    seconds(1);
    EXPECT_TRUE(Player::shared()->getReviewSwitch());

    for (const char* value : {"off", ""}) {
        fake.answerInvoke("QMUmengGetConfigParam", value);
        hub->getMainLayer()->onUmengConfigUpdated(0);
        EXPECT_FALSE(Player::shared()->getReviewSwitch()) << value;
        // Back to true, so the next value has to switch it off itself and cannot pass on the
        // previous result.
        Player::shared()->setReviewSwitch(true);
    }
}

TEST_F(Main, NewCustomDecksCostPillsAndAreCappedAtThree)
{
    MainLayer::setShowGuide();
    MainLayer* main = start();
    ASSERT_NE(main, nullptr);
    Player* player = Player::shared();
    // The getters return references to the player's own lists, so clearing them here empties the
    // stored decks.
    player->getCustomCards().clear();
    player->getCustomCardFiles().clear();
    player->addPills(300 - player->getPills());
    for (int i = 1; i <= 3; ++i) {
        // Each deck costs 100 pills, so 300 pay for exactly three and leave 0. The cover's number
        // follows the count of decks, from 1 to 3.
        main->onPurchaseCardSuccess("deck" + std::to_string(i));
        ASSERT_EQ(player->getCustomCards().size(), static_cast<std::size_t>(i));
        EXPECT_EQ(player->getCustomCards().back().coverName, "cover_custom_card" + std::to_string(i) + ".jpg");
    }
    EXPECT_EQ(player->getPills(), 0);

    clearMessageBoxHistory();
    // Both limits are hit now, with three decks and no pills. The message about the cap shows that
    // it is checked before the price.
    main->onPurchaseCard(nullptr);
    ASSERT_FALSE(getMessageBoxHistory().empty());
    EXPECT_EQ(getMessageBoxHistory().back().title, "已达上限");

    // With two decks there is room again, so 50 pills against a price of 100 is the only reason
    // left to refuse.
    player->getCustomCards().pop_back();
    player->addPills(50 - player->getPills());
    main->onPurchaseCard(nullptr);
    EXPECT_EQ(getMessageBoxHistory().back().title, "药丸不足");
    // A refused purchase adds no deck.
    EXPECT_EQ(player->getCustomCards().size(), 2u);
}

TEST_F(Main, BackgroundStopsMusicAndResetsThePlayCount)
{
    MainLayer* main = start();
    ASSERT_NE(main, nullptr);
    Player::shared()->setPlayCount(3);
    // The handlers are called directly in place of the system's messages. Going to the background
    // silences the music and sets the play count from 3 back to 0; coming back starts the music
    // again.
    main->onEnterBackground(nullptr);
    EXPECT_FALSE(main->isMusicPlaying());
    EXPECT_EQ(Player::shared()->getPlayCount(), 0);
    main->onEnterForeground();
    EXPECT_TRUE(main->isMusicPlaying());
}

TEST_F(Main, DebugMenuEventShowsTheDebugLayerInAScreenOfItsOwn)
{
    MainLayer* main = start();
    ASSERT_NE(main, nullptr);
    main->onMainMenuLayerEvent(nullptr, MainMenuLayer::DebugMenu);
    // The new scene replaces the running one on a later frame, not inside the event call.
    frames(2);
    Scene* running = director()->getRunningScene();
    ASSERT_NE(running, nullptr);
    // The debug layer does not sit on top of the hub: the running scene is a plain one with that
    // layer as its single child.
    EXPECT_EQ(dynamic_cast<MainScene*>(running), nullptr);
    ASSERT_EQ(running->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<DebugMenuLayer*>(static_cast<Node*>(running->getChildren()->objectAtIndex(0))), nullptr);
}

} // namespace
