#include "screens_support.h"

#include <cstdio>

#include "screens/main/ChannelsLayer.h"
#include "screens/main/MainLayer.h"
#include "screens/main/MainMenuLayer.h"
#include "screens/main/MainScene.h"

#include "ui/RadioMenu.h"
#include "ui/UiRollNum.h"

#include "game/MissionManager.h"
#include "game/Player.h"

#include "engine/base/Integer.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"

using namespace engine;

namespace {

class MenuBar : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Player::shared()->load();
        MainLayer::setShowGuide();
        MainLayer::registerWithMainScene();
        MainScene* hub = MainScene::createWithMainLayer();
        ASSERT_NE(hub, nullptr);
        director()->runWithScene(hub);
        frames(1);
        seconds(2.5f);
        main = hub->getMainLayer();
        menu = main->getMenu();
    }
    void TearDown() override
    {
        MainScene::setMainLayerFactory(nullptr);
        MainMenuLayer::setPopupFactory(MainMenuLayer::kMissionListTag, nullptr);
        // The resource service keeps the first writable path it saw: take the
        // save file away so later tests start without one.
        std::remove(Player::saveFilePath().c_str());
        ScreensTest::TearDown();
    }
    Node* tab(int i) { return menu->getTabs()->getChildByTag(MainMenuLayer::kTabTagBase + i); }

    MainLayer* main = nullptr;
    MainMenuLayer* menu = nullptr;
};

TEST_F(MenuBar, TabsSwitchTheShelfsList)
{
    ChannelsLayer* shelf = main->getChannelsLayer();
    for (int i : {3, 0, 5, 1}) {
        tapNode(tab(i));
        frames(2);
        EXPECT_EQ(shelf->getCurrentList(), i);
    }
}

TEST_F(MenuBar, PillCounterFollowsThePlayerAndWidens)
{
    Player* player = Player::shared();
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
    int made = 0;
    MainMenuLayer::setPopupFactory(MainMenuLayer::kMissionListTag, [&made](MainMenuLayer*) {
        ++made;
        return Node::create();
    });
    tapNode(menu->getButton(MainMenuLayer::kMissionTag));
    frames(1);
    menu->addMissionListLayer();
    EXPECT_EQ(made, 1);
    ASSERT_NE(menu->getChildByTag(MainMenuLayer::kMissionListTag), nullptr);
    EXPECT_NE(menu->getChildByTag(MainMenuLayer::kForbiddenTag), nullptr);
    bool closed = false;
    menu->removePopup(MainMenuLayer::kMissionListTag, [&closed] { closed = true; });
    EXPECT_TRUE(closed);
    EXPECT_EQ(menu->getChildByTag(MainMenuLayer::kMissionListTag), nullptr);
    EXPECT_EQ(menu->getChildByTag(MainMenuLayer::kForbiddenTag), nullptr);
}

} // namespace

namespace {

TEST_F(MenuBar, InstalledDecksCloseTheProgressPopupAndRebuildTheMainScreen)
{
    MainMenuLayer::setPopupFactory(MainMenuLayer::kDownloadProgressTag, [](MainMenuLayer*) { return Node::create(); });
    menu->addDownloadProgressLayer();
    ASSERT_NE(menu->getChildByTag(MainMenuLayer::kDownloadProgressTag), nullptr);
    Scene* before = director()->getRunningScene();
    NotificationCenter::getInstance()->postNotification("UpdateResourcesSuccess", Integer::create(2));
    frames(2);
    EXPECT_EQ(MissionManager::getInstance()->getUpdatedCardNum(), 1);
    EXPECT_NE(director()->getRunningScene(), before);
    auto* hub = dynamic_cast<MainScene*>(director()->getRunningScene());
    ASSERT_NE(hub, nullptr);
    EXPECT_NE(hub->getMainLayer(), nullptr);
    MainMenuLayer::setPopupFactory(MainMenuLayer::kDownloadProgressTag, nullptr);
}

} // namespace
