/*
 * Drives video tiles and the panel that shows them through injected touches, posted notifications
 * and simulated time. Tiles builds tiles that report to one shared click recorder, and drag()
 * plays a whole touch on them. MorePanel extends that fixture and is itself the panel's delegate,
 * so closings and chosen paths end up in its own fields. Each panel test has to call open() before
 * it uses the panel.
 */
#include "screens_support.h"

#include "screens/videos/MoreVideoLayer.h"
#include "screens/videos/MoreVideoLayerDelegate.h"
#include "screens/videos/VideoNode.h"

#include "game/MoreVideo.h"
#include "game/VideoData.h"
#include "ui/LoopingMenu.h"
#include "ui/UiInches.h"
#include "ui/touch_recorder.h"

#include "engine/input/InputInjection.h"
#include "engine/platform/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/scene/Scene.h"

#include <gmock/gmock.h>

using namespace engine;
using ::testing::ElementsAre;

namespace {

float pointsForInches(float inches) { return inches / uiLengthInInches(1); }

class Tiles : public screenstest::ScreensTest {
protected:
    // The tile's target is the fixture's own click recorder, so several tiles in one test would
    // share one sender list. The parent passed in keeps the tile alive.
    VideoNode* addTile(Node* parent)
    {
        VideoData data;
        data.img = "res/image/more_video1.png";
        data.description = "推荐视频";
        data.video = "res/videos/opening_video.mp4";
        VideoNode* tile = VideoNode::createWithVideoData(data, &clicks, static_cast<SEL_MenuHandler>(&uitest::Clicks::onClick));
        parent->addChild(tile);
        return tile;
    }
    // A touch from the tile's centre, moved by dx points, then lifted.
    void drag(VideoNode* tile, float dx)
    {
        // The centre is converted to world space because injected touches use world points; this
        // keeps drag() right under any parent transform. A frame runs after each event, so the
        // began, moved and ended steps are handled one by one.
        Size size = tile->getContentSize();
        Point start = tile->convertToWorldSpace(Point(size.width / 2, size.height / 2));
        input::injectTouchBegan(1, start.x, start.y);
        frames(1);
        input::injectTouchMoved(1, start.x + dx, start.y);
        frames(1);
        input::injectTouchEnded(1, start.x + dx, start.y);
        frames(1);
    }
    uitest::Clicks clicks;
};

TEST_F(Tiles, AShortTapPlaysAndADragDoesNot)
{
    Scene* scene = runScene();
    VideoNode* tile = addTile(scene);
    tile->setPosition(Point(300, 200));
    frames(1);
    // The limit between a tap and a drag lies between 0.02 and 0.05 inch: the longer move must add
    // no sender, the shorter one exactly one.
    drag(tile, pointsForInches(0.05f));
    EXPECT_TRUE(clicks.senders.empty());
    drag(tile, pointsForInches(0.02f));
    EXPECT_THAT(clicks.senders, ElementsAre(tile));
    EXPECT_EQ(tile->getVideoPath(), "res/videos/opening_video.mp4");
    EXPECT_FALSE(tile->isHighlighted());
}

TEST_F(Tiles, TheHitTestIsInTheTilesOwnSpaceUnderAMovedAndScaledParent)
{
    Scene* scene = runScene();
    Node* holder = Node::create();
    holder->setPosition(Point(400, 150));
    holder->setScale(1.5f);
    scene->addChild(holder);
    VideoNode* tile = addTile(holder);
    tile->setPosition(Point(20, 10));
    frames(1);
    // The tile's position (20, 10) lands at world (400 + 20 * 1.5, 150 + 10 * 1.5) = (430, 165),
    // so a hit test that ignored the holder would look in the wrong place.
    drag(tile, 0);
    EXPECT_EQ(clicks.senders.size(), 1u);
    // Just outside its top-right corner, in world points.
    Size size = tile->getContentSize();
    // The 3 points are added in the tile's space before the conversion, so the holder's scale
    // stretches them too.
    Point outside = tile->convertToWorldSpace(Point(size.width + 3, size.height + 3));
    input::injectTap(1, outside.x, outside.y);
    frames(2);
    EXPECT_EQ(clicks.senders.size(), 1u);
}

TEST_F(Tiles, WhileTheCarouselMovesNoTileTakesATouch)
{
    Scene* scene = runScene();
    VideoNode* tile = addTile(scene);
    frames(1);
    // The tile learns of the carousel's movement only through this notification; no carousel
    // exists in the test. The stop notification below must make the same touch count again.
    NotificationCenter::getInstance()->postNotification(LoopingMenu::kMoveNotification);
    EXPECT_TRUE(tile->isMoving());
    drag(tile, 0);
    EXPECT_TRUE(clicks.senders.empty());
    NotificationCenter::getInstance()->postNotification(LoopingMenu::kStopNotification);
    drag(tile, 0);
    EXPECT_EQ(clicks.senders.size(), 1u);
}

// --- the more-videos panel ---

class MorePanel : public Tiles, public MoreVideoLayerDelegate {
protected:
    void moreVideoLayerClosed(MoreVideoLayer*) override { ++closed; }
    void moreVideoLayerChose(MoreVideoLayer*, const std::string& path) override { chosen.push_back(path); }
    // Needs no earlier runScene(). The 1.5 seconds run here also count towards the panel's wait
    // before it closes itself.
    MoreVideoLayer* open()
    {
        Scene* scene = runScene();
        MoreVideoLayer* panel = MoreVideoLayer::create();
        panel->setDelegate(this);
        scene->addChild(panel);
        seconds(1.5f);
        return panel;
    }
    int closed = 0;
    std::vector<std::string> chosen;
};

TEST_F(MorePanel, OneTilePerRecordGreyingAwayFromTheCentre)
{
    MoreVideoLayer* panel = open();
    ASSERT_EQ(panel->getTiles().size(), MoreVideo::shared()->getvideoVector().size());
    // setVideoGrey takes the carousel item, which is the tile's parent, and reads the scale
    // through a pointer. Full scale gives no grey, half scale gives 225.
    Node* item = panel->getTiles()[0]->getParent();
    float scale = 1;
    panel->setVideoGrey(item, &scale);
    EXPECT_EQ(panel->getTiles()[0]->getGreyOpacity(), 0);
    scale = 0.5f;
    panel->setVideoGrey(item, &scale);
    EXPECT_EQ(panel->getTiles()[0]->getGreyOpacity(), 225);
}

TEST_F(MorePanel, ATapOnATileReportsItsPathOnceAndATapBelowTheBoardCloses)
{
    MoreVideoLayer* panel = open();
    // The handler is called directly with the tile as sender, so this step does not depend on
    // where the carousel has placed the tile.
    panel->onVideoPlayDown(panel->getTiles()[1]);
    EXPECT_EQ(chosen.size(), 1u);
    input::injectTap(1, 568, panel->getBoardBottom() - 20);
    frames(2);
    EXPECT_EQ(closed, 1);
    // The panel was the scene's only child, so a count of zero shows that closing also removed it.
    EXPECT_EQ(director()->getRunningScene()->getChildrenCount(), 0u);
}

TEST_F(MorePanel, AFreshPlayersPanelClosesItselfAfterFourAndAHalfSecondsUnlessTouched)
{
    // Set before open(), so that the panel is created with the player already in this state.
    Player::shared()->setFreshPlayerState(static_cast<TQFreshPlayerState>(MoreVideoLayer::kFreshPlayerState));
    open(); // 1.5 s
    seconds(2);
    // Comes 3.5 s after opening. Four more seconds make 7.5 s in all but only 4 s since this
    // touch, so the panel is still open; one more makes 5 s and passes the 4.5 s limit.
    NotificationCenter::getInstance()->postNotification(LoopingMenu::kTouchEndNotification);
    seconds(4);
    EXPECT_EQ(closed, 0) << "the carousel touch restarted the wait";
    seconds(1);
    EXPECT_EQ(closed, 1);
}

} // namespace
