#include "screens_support.h"

#include <cstdio>

#include "screens/main/ChannelsLayer.h"
#include "screens/main/MainLayer.h"
#include "screens/main/MainMenuLayer.h"
#include "screens/main/MainMenuPopup.h"
#include "screens/popups/DownloadProgesssLayer.h"
#include "screens/popups/MissionListLayer.h"
#include "screens/main/MainScene.h"

#include "ui/RadioMenu.h"
#include "ui/UiRollNum.h"

#include "game/MissionManager.h"
#include "game/Player.h"

#include "engine/base/Array.h"
#include "engine/base/Integer.h"
#include "engine/input/InputInjection.h"
#include "engine/scene/Layer.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"

using namespace engine;

namespace {

// A popup that holds its show-in and show-out completions until the test
// lets them run, and counts the touches passed to it.
class StandInPopup : public Layer, public MainMenuPopup {
public:
    static StandInPopup* create() { return createAutoreleased<StandInPopup>(); }
    void showIn(std::function<void()> completion) override { shownIn = std::move(completion); }
    // The count tells a repeated close from a single one; a repeat would also overwrite the stored
    // completion.
    void showOut(std::function<void()> completion) override
    {
        ++showOuts;
        shownOut = std::move(completion);
    }
    bool onTouchBegan(Touch*) override
    {
        ++touches;
        return false;
    }
    // Ends the show-out as an action would: the call outlives the popup.
    void endShowOut()
    {
        std::function<void()> call = std::move(shownOut);
        // Running the completion may remove and destroy this popup, so no member may be used after
        // this call.
        call();
    }
    std::function<void()> shownIn;
    std::function<void()> shownOut;
    int showOuts = 0;
    int touches = 0;
};

class MenuBar : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        (void)Player::shared()->load();
        MainLayer::setShowGuide();
        // The main layer factory has to be registered before createWithMainLayer() asks for a main
        // layer; TearDown takes it away again.
        MainLayer::registerWithMainScene();
        MainScene* hub = MainScene::createWithMainLayer();
        ASSERT_NE(hub, nullptr);
        director()->runWithScene(hub);
        frames(1);
        seconds(2.5f);
        // Both pointers belong to the scene and aren't retained. Once another scene takes over, as
        // after an installed deck update, they must not be used.
        main = hub->getMainLayer();
        menu = main->getMenu();
    }
    void TearDown() override
    {
        MainScene::setMainLayerFactory(nullptr);
        for (int tag : {MainMenuLayer::kPackUpdateTag, MainMenuLayer::kPackUpdateErrorTag,
                        MainMenuLayer::kDownloadProgressTag, MainMenuLayer::kMissionListTag,
                        MainMenuLayer::kCustomModeTag, MainMenuLayer::kQuestionLibraryTag})
            MainMenuLayer::setPopupFactory(tag, nullptr);
        // The resource service keeps the first writable path it saw: take the
        // save file away so later tests start without one.
        std::remove(Player::saveFilePath().c_str());
        ScreensTest::TearDown();
    }
    Node* tab(int i) { return menu->getTabs()->getChildByTag(MainMenuLayer::kTabTagBase + i); }
    // The popup of the tag is a stand-in; `made` points at the last one built.
    void standIn(int tag)
    {
        // made isn't retained and keeps its value after the popup is gone, so it is good only
        // while that popup is in the bar.
        MainMenuLayer::setPopupFactory(tag, [this](MainMenuLayer*) -> Node* {
            made = StandInPopup::create();
            return made;
        });
    }
    StandInPopup* popup(int tag) { return dynamic_cast<StandInPopup*>(menu->getChildByTag(tag)); }
    bool barTouches() { return menu->isTouchEnabled(); }
    void open(int tag)
    {
        switch (tag) {
        case MainMenuLayer::kPackUpdateTag: return menu->addPackUpdateLayer();
        case MainMenuLayer::kPackUpdateErrorTag: return menu->addPackUpdateErrorLayer();
        case MainMenuLayer::kDownloadProgressTag: return menu->addDownloadProgressLayer();
        case MainMenuLayer::kMissionListTag: return menu->addMissionListLayer();
        case MainMenuLayer::kCustomModeTag: return menu->addCustomModeLayer();
        default: return menu->addQuestionLibraryLayer();
        }
    }

    StandInPopup* made = nullptr;

    MainLayer* main = nullptr;
    MainMenuLayer* menu = nullptr;
};

TEST_F(MenuBar, TabsSwitchTheShelfsList)
{
    ChannelsLayer* shelf = main->getChannelsLayer();
    // After the first, each step picks a list other than the current one, and the order jumps both
    // ways, so a tab that did nothing would be noticed.
    for (int i : {3, 0, 5, 1}) {
        tapNode(tab(i));
        frames(2);
        EXPECT_EQ(shelf->getCurrentList(), i);
    }
}

TEST_F(MenuBar, PillCounterFollowsThePlayerAndWidens)
{
    Player* player = Player::shared();
    // addPills() takes a change, not a total. Subtracting the present count gives exactly 7
    // whatever the save held; the later 12345 - 7 = 12338 brings it to 12345.
    player->addPills(7 - player->getPills());
    frames(2);
    EXPECT_EQ(menu->getPillNum()->getNumber(), 7);
    float narrow = menu->getButton(MainMenuLayer::kPillTag)->getPreferredSize().width;
    player->addPills(12345 - 7);
    frames(2);
    EXPECT_EQ(menu->getPillNum()->getNumber(), 12345);
    EXPECT_GT(menu->getButton(MainMenuLayer::kPillTag)->getPreferredSize().width, narrow);
}

TEST_F(MenuBar, BadgeCountsOpenMissionsAndRatingOnlyWithReviewSwitch)
{
    MissionManager* missions = MissionManager::getInstance();
    // With these counts the praise mission is the single one still open, so the badge goes from 0
    // to 1 with the switch and nothing else.
    missions->setTutorialVideoNum(1);
    missions->setRemondedNum(10);
    missions->setPraiseNum(0);
    Player::shared()->setReviewSwitch(false);
    frames(1);
    EXPECT_EQ(menu->getBadgeLabel()->getString(), "0");
    Player::shared()->setReviewSwitch(true);
    frames(1);
    EXPECT_EQ(menu->getBadgeLabel()->getString(), "1");
}

TEST_F(MenuBar, PopupsOpenOnceAboveTheBlockerAndCloseWithIt)
{
    int madeCount = 0;
    MainMenuLayer::setPopupFactory(MainMenuLayer::kMissionListTag, [&madeCount](MainMenuLayer*) -> Node* {
        ++madeCount;
        return StandInPopup::create();
    });
    tapNode(menu->getButton(MainMenuLayer::kMissionTag));
    frames(1);
    menu->addMissionListLayer();
    EXPECT_EQ(madeCount, 1);
    ASSERT_NE(popup(MainMenuLayer::kMissionListTag), nullptr);
    Node* blocker = menu->getChildByTag(MainMenuLayer::kForbiddenTag);
    ASSERT_NE(blocker, nullptr);
    EXPECT_LT(menu->getChildren()->indexOfObject(blocker),
              menu->getChildren()->indexOfObject(popup(MainMenuLayer::kMissionListTag)));
    bool closed = false;
    menu->removePopup(MainMenuLayer::kMissionListTag, [&closed] { closed = true; });
    menu->removePopup(MainMenuLayer::kMissionListTag, nullptr); // during its show-out
    EXPECT_FALSE(closed) << "closes when its show-out ends";
    StandInPopup* missions = popup(MainMenuLayer::kMissionListTag);
    ASSERT_NE(missions, nullptr);
    // The second removal must neither start another show-out nor replace the first caller's
    // completion, which is checked through closed below.
    EXPECT_EQ(missions->showOuts, 1);
    missions->endShowOut();
    EXPECT_TRUE(closed);
    EXPECT_EQ(menu->getChildByTag(MainMenuLayer::kMissionListTag), nullptr);
    EXPECT_EQ(menu->getChildByTag(MainMenuLayer::kForbiddenTag), nullptr);
}

// Bar touches while a popup opens, stays and closes, per popup.
TEST_F(MenuBar, PopupsSwitchTheBarsTouchesByKind)
{
    struct Case {
        int tag;
        const char* name;
        bool duringShowIn, afterShowIn, inCompletion, afterClose;
    };
    // Read a row from left to right as the life of one popup. Missions keep the bar off while
    // shown and already have it on when the completion runs; new decks turn it on only after the
    // completion. Word entry is the reverse: the bar stays on while it is open and is off after
    // closing.
    const Case cases[] = {
        {MainMenuLayer::kPackUpdateTag, "new decks", false, false, false, true},
        {MainMenuLayer::kPackUpdateErrorTag, "download error", false, true, false, true},
        {MainMenuLayer::kDownloadProgressTag, "progress", false, true, false, true},
        {MainMenuLayer::kMissionListTag, "missions", false, false, true, true},
        {MainMenuLayer::kCustomModeTag, "word entry", true, true, false, false},
    };
    for (const Case& c : cases) {
        // Each row starts with the bar on, so an off state seen later was caused by the popup.
        menu->setTouchEnabled(true);
        standIn(c.tag);
        menu->removePopup(c.tag, nullptr);
        EXPECT_EQ(menu->getChildByTag(c.tag), nullptr) << c.name;
        open(c.tag);
        StandInPopup* shown = popup(c.tag);
        ASSERT_NE(shown, nullptr) << c.name;
        ASSERT_TRUE(shown->shownIn) << c.name;
        EXPECT_EQ(barTouches(), c.duringShowIn) << c.name;
        shown->shownIn();
        EXPECT_EQ(barTouches(), c.afterShowIn) << c.name;

        bool touchesInCompletion = false;
        // Taken inside the completion, because a reading after endShowOut() couldn't tell whether
        // the bar was switched before or after the caller's code.
        menu->removePopup(c.tag, [&] { touchesInCompletion = barTouches(); });
        ASSERT_TRUE(shown->shownOut) << c.name;
        EXPECT_NE(menu->getChildByTag(c.tag), nullptr) << c.name << ": kept during its show-out";
        shown->endShowOut();
        EXPECT_EQ(touchesInCompletion, c.inCompletion) << c.name;
        EXPECT_EQ(barTouches(), c.afterClose) << c.name;
        EXPECT_EQ(menu->getChildByTag(c.tag), nullptr) << c.name;
        EXPECT_EQ(menu->getChildByTag(MainMenuLayer::kForbiddenTag), nullptr) << c.name;
    }
}

TEST_F(MenuBar, APopupThatFailsToBuildLeavesNoBlockerAndTheBarUsable)
{
    // A failed build must leave neither a blocker nor disabled touches behind, or the player would
    // be stuck with a bar that doesn't respond.
    MainMenuLayer::setPopupFactory(MainMenuLayer::kMissionListTag, [](MainMenuLayer*) -> Node* { return nullptr; });
    menu->setTouchEnabled(true);
    menu->addMissionListLayer();
    EXPECT_EQ(menu->getChildByTag(MainMenuLayer::kForbiddenTag), nullptr);
    EXPECT_TRUE(barTouches());

    // A blocker that serves another open popup stays.
    standIn(MainMenuLayer::kCustomModeTag);
    menu->addCustomModeLayer();
    // The mission factory still returns null, so this failure happens while the word entry popup
    // needs the blocker.
    menu->addMissionListLayer();
    EXPECT_NE(menu->getChildByTag(MainMenuLayer::kForbiddenTag), nullptr);
}

TEST_F(MenuBar, BlockerPassesTouchesToTheDownloadPopups)
{
    standIn(MainMenuLayer::kPackUpdateTag);
    menu->addPackUpdateLayer();
    StandInPopup* offer = popup(MainMenuLayer::kPackUpdateTag);
    standIn(MainMenuLayer::kPackUpdateErrorTag);
    menu->addPackUpdateErrorLayer();
    StandInPopup* error = popup(MainMenuLayer::kPackUpdateErrorTag);
    ASSERT_NE(offer, nullptr);
    ASSERT_NE(error, nullptr);
    frames(1);
    engine::input::injectTap(1, 30, 30);
    frames(1);
    EXPECT_EQ(offer->touches, 1);
    EXPECT_EQ(error->touches, 1);

    standIn(MainMenuLayer::kMissionListTag);
    // Both download popups close first, so that the next tap meets a blocker with the mission list
    // alone above it.
    menu->removePopup(MainMenuLayer::kPackUpdateTag, nullptr);
    offer->endShowOut();
    menu->removePopup(MainMenuLayer::kPackUpdateErrorTag, nullptr);
    error->endShowOut();
    menu->addMissionListLayer();
    StandInPopup* missions = popup(MainMenuLayer::kMissionListTag);
    ASSERT_NE(missions, nullptr);
    frames(1);
    engine::input::injectTap(1, 30, 30);
    frames(1);
    EXPECT_EQ(missions->touches, 0) << "only the download popups are told";
}

} // namespace

namespace {

TEST_F(MenuBar, InstalledDecksCloseTheProgressPopupAndRebuildTheMainScreen)
{
    standIn(MainMenuLayer::kDownloadProgressTag);
    menu->addDownloadProgressLayer();
    ASSERT_NE(menu->getChildByTag(MainMenuLayer::kDownloadProgressTag), nullptr);
    Scene* before = director()->getRunningScene();
    // The notification is delivered within this call: the next line finds the show-out started
    // without a frame in between.
    NotificationCenter::getInstance()->postNotification("UpdateResourcesSuccess", Integer::create(2));
    ASSERT_TRUE(made->shownOut);
    made->endShowOut();
    frames(2);
    EXPECT_EQ(MissionManager::getInstance()->getUpdatedCardNum(), 1);
    EXPECT_NE(director()->getRunningScene(), before);
    auto* hub = dynamic_cast<MainScene*>(director()->getRunningScene());
    ASSERT_NE(hub, nullptr);
    EXPECT_NE(hub->getMainLayer(), nullptr);
    MainMenuLayer::setPopupFactory(MainMenuLayer::kDownloadProgressTag, nullptr);
}

TEST_F(MenuBar, TheGamesOwnPopupsOpenAndReportTheirButtons)
{
    menu->addMissionListLayer();
    auto* missions = dynamic_cast<MissionListLayer*>(menu->getChildByTag(MainMenuLayer::kMissionListTag));
    ASSERT_NE(missions, nullptr);
    // The real popup runs its own actions, so time has to pass: 1.1 seconds before the click and
    // 0.6 after it, in place of endShowOut().
    seconds(1.1f);
    missions->onClick(missions->getCloseButton(), Control::TouchUpInside);
    seconds(0.6f);
    EXPECT_EQ(menu->getChildByTag(MainMenuLayer::kMissionListTag), nullptr);
    EXPECT_EQ(menu->getChildByTag(MainMenuLayer::kForbiddenTag), nullptr);
    EXPECT_TRUE(barTouches());
}

TEST_F(MenuBar, DownloadAndUnpackingReportsWriteTheProgressPopup)
{
    menu->addDownloadProgressLayer();
    auto* progress = dynamic_cast<DownloadProgesssLayer*>(menu->getChildByTag(MainMenuLayer::kDownloadProgressTag));
    ASSERT_NE(progress, nullptr);
    NotificationCenter* centre = NotificationCenter::getInstance();
    // Reports are handled as they are posted, so no frames are needed between a post and its
    // checks.
    centre->postNotification("UpdateResourcesProgress", Integer::create(0));
    EXPECT_FALSE(progress->isVisible()) << "0 % keeps it out of sight";
    centre->postNotification("UpdateResourcesProgress", Integer::create(7));
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->getTextLabel()->getString(), "题卡更新中... 7%");
    EXPECT_EQ(progress->percent(), 7);
    EXPECT_TRUE(progress->getCloseButton()->isVisible());
    // Unpacking reuses the same label with other words and takes away the close button, which was
    // visible during the download.
    centre->postNotification("UncompressResourcesProgress", Integer::create(55));
    EXPECT_EQ(progress->getTextLabel()->getString(), "一大波题卡正在接近...55%");
    EXPECT_FALSE(progress->getCloseButton()->isVisible());
}

} // namespace
