/*
 * Drives the stage screen, where tapping a face in the strip places an avatar that can be
 * selected, turned, scaled, removed and shared in a picture. The Stage fixture writes the face
 * list and pictures into the writable directory; open then runs the scene, so saveFaces and any
 * player flag must come first. Button handlers are called directly, while selecting a figure and
 * holding the handle go through injected touches. The handle geometry is checked on a StageAvatar
 * alone, without the stage.
 */
#include "screens_support.h"

#include "screens/stage/FriendsImageShareLayer.h"
#include "screens/stage/FriendsScene.h"
#include "screens/stage/StageAvatar.h"
#include "screens/main/MainScene.h"

#include "game/MissionManager.h"
#include "round/GameAvatar.h"
#include "framework/QMMessageManager.h"
#include "framework/QMShare.h"

#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/input/InputInjection.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/TableView.h"
#include "engine/widgets/TableViewCell.h"

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace engine;
using ::testing::ElementsAre;

namespace {

// Fills all four channels of each pixel with 200. A failed ASSERT leaves just this helper, so the
// calling test is marked as failed but goes on.
void writeFacePicture(const std::string& path)
{
    std::vector<unsigned char> rgba(40 * 60 * 4, 200);
    RefPtr<Image> image(Image::createWithRawData(rgba.data(), 40, 60, false));
    ASSERT_TRUE(image->saveToFile(path, true));
}

class Stage : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        MissionManager::destroyInstance();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, so the mission manager goes while the player still exists.
        MissionManager::destroyInstance();
        ScreensTest::TearDown();
    }
    // The face list names the files; each name in `present` gets a picture.
    void saveFaces(const std::vector<std::string>& names, const std::vector<std::string>& present)
    {
        const std::string dir = FileUtils::getInstance()->getWritablePath() + "face/";
        std::filesystem::create_directories(dir);
        // For a.png and b.png this writes ["a.png","b.png"]. Names are not escaped, so keep quotes
        // and backslashes out of them. The stream closes when the function returns, so the list is
        // complete before open reads it.
        std::ofstream list(dir + "faceRecord");
        list << "[";
        for (std::size_t i = 0; i < names.size(); ++i)
            list << (i ? "," : "") << '"' << names[i] << '"';
        list << "]";
        for (const std::string& name : present)
            writeFacePicture(dir + name);
    }
    FriendsScene* open()
    {
        director()->runWithScene(FriendsScene::scene());
        frames(2);
        auto* scene = director()->getRunningScene();
        return static_cast<FriendsScene*>(scene->getChildren()->objectAtIndex(0));
    }
    void tapFace(FriendsScene* stage, unsigned idx)
    {
        // Skips the touch handling and hands the strip's cell straight to the delegate method. The
        // strip must exist, which needs a saved face list.
        stage->tableCellTouched(stage->getFaceStrip(), stage->getFaceStrip()->cellAtIndex(idx));
        frames(1);
    }
    // A null child array yields an empty vector. Callers rely on the children standing in the
    // order they were placed, and the pointers are not retained.
    std::vector<StageAvatar*> avatars(FriendsScene* stage) const
    {
        std::vector<StageAvatar*> out;
        if (Array* children = stage->getAvatarLayer()->getChildren())
            for (Ref* child : *children)
                out.push_back(static_cast<StageAvatar*>(child));
        return out;
    }
};

TEST_F(Stage, FiveFacesFillTheSpotsCentreFirstAndASixthIsRefused)
{
    saveFaces({"a.png", "b.png"}, {"a.png", "b.png"});
    FriendsScene* stage = open();
    ASSERT_NE(stage->getFaceStrip(), nullptr);
    EXPECT_EQ(stage->numberOfCellsInTableView(stage->getFaceStrip()), 2u);
    // Two faces serve five taps as 0, 1, 0, 1, 0, so the same face may stand on the stage more
    // than once.
    for (int i = 0; i < 5; ++i)
        tapFace(stage, static_cast<unsigned>(i % 2));
    auto placed = avatars(stage);
    ASSERT_EQ(placed.size(), 5u);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(placed[static_cast<std::size_t>(k)]->getPosition(), stage->getSpot(k)) << k;
    EXPECT_LT(stage->getSpot(1).x, stage->getSpot(0).x);
    EXPECT_GT(stage->getSpot(2).x, stage->getSpot(0).x);
    EXPECT_TRUE(placed[0]->hasCapturedFace());

    tapFace(stage, 0);
    EXPECT_EQ(avatars(stage).size(), 5u);
    // SetUp cleared the history, so a count of one also shows that the first five taps raised no
    // message.
    ASSERT_EQ(getMessageBoxHistory().size(), 1u);
    EXPECT_EQ(getMessageBoxHistory()[0].title, "舞台已经太拥挤了..");
}

TEST_F(Stage, ARemovedAvatarFreesTheLastSpotNumber)
{
    saveFaces({"a.png"}, {"a.png"});
    FriendsScene* stage = open();
    for (int i = 0; i < 3; ++i)
        tapFace(stage, 0);
    seconds(0.6f);
    // Select the first avatar by touching it, then remove it with its button.
    StageAvatar* first = avatars(stage)[0];
    // boundingBox is in the parent's coordinates, here the avatar's, so the avatar converts it.
    // Five points in from the corner lands inside the figure's box.
    Point at = first->convertToWorldSpace(first->getAvatar()->boundingBox().origin + Point(5, 5));
    input::injectTap(1, at.x, at.y);
    frames(2);
    ASSERT_EQ(stage->getSelected(), first);
    EXPECT_TRUE(first->getRemoveButton()->isVisible());
    first->onClickRemoveSelf(nullptr, Control::TouchUpInside);
    frames(1);
    // The next spot follows the number of avatars, not which spot is empty: with two left the new
    // one takes spot 2, although spot 0 was freed.
    EXPECT_EQ(stage->getAvatarCount(), 2);
    tapFace(stage, 0);
    EXPECT_EQ(avatars(stage).back()->getPosition(), stage->getSpot(2)) << "where the third may still stand";
}

TEST_F(Stage, TheHintSelectsTheFirstAvatarAndGoes)
{
    // The scene shows the hint because of this flag, so it is set before open. Placing the first
    // face then removes the hint and selects that avatar, which other tests use to get a selection
    // without a touch.
    Player::shared()->setNeedClickFace(true);
    saveFaces({"a.png"}, {"a.png"});
    FriendsScene* stage = open();
    ASSERT_NE(stage->getClickTip(), nullptr);
    tapFace(stage, 0);
    EXPECT_EQ(stage->getClickTip(), nullptr);
    StageAvatar* first = avatars(stage)[0];
    EXPECT_EQ(stage->getSelected(), first);
    EXPECT_TRUE(first->getOutline()->isVisible());
    tapFace(stage, 0);
    EXPECT_FALSE(avatars(stage)[1]->isSelected());
}

TEST_F(Stage, WithoutAFaceListTheStageIsEmptyAndCannotBeShared)
{
    FriendsScene* stage = open();
    EXPECT_EQ(stage->getFaceStrip(), nullptr);
    EXPECT_FALSE(stage->getShareButton()->isVisible());
    EXPECT_TRUE(logged("unchained_people_no_friend"));
}

TEST_F(Stage, AListedFaceWithoutItsPictureShowsTheMaskAndPlacesAPlainAvatar)
{
    saveFaces({"gone.png", "a.png"}, {"a.png"});
    FriendsScene* stage = open();
    TableViewCell* missing = stage->getFaceStrip()->cellAtIndex(0);
    ASSERT_NE(missing, nullptr);
    // The child tagged 101 holds the face picture under tag 100; without the file that inner child
    // is missing.
    EXPECT_EQ(missing->getChildByTag(101)->getChildByTag(100), nullptr);
    EXPECT_NE(stage->getFaceStrip()->cellAtIndex(1)->getChildByTag(101)->getChildByTag(100), nullptr);
    tapFace(stage, 0);
    ASSERT_EQ(avatars(stage).size(), 1u);
    EXPECT_FALSE(avatars(stage)[0]->hasCapturedFace());
}

TEST_F(Stage, ACancelledTouchDoesNotLeaveTheHandleLive)
{
    Player::shared()->setNeedClickFace(true);
    saveFaces({"a.png"}, {"a.png"});
    FriendsScene* stage = open();
    tapFace(stage, 0);
    seconds(0.6f);
    StageAvatar* avatar = stage->getSelected();
    ASSERT_NE(avatar, nullptr);
    Point handle = avatar->convertToWorldSpace(avatar->getOperateButton()->getPosition());
    // Touching the handle starts operating. A cancel has to end it too, or the stage would go on
    // treating the handle as held.
    input::injectTouchBegan(1, handle.x, handle.y);
    frames(1);
    EXPECT_TRUE(stage->isOperating());
    input::injectTouchCancelled(1);
    frames(1);
    EXPECT_FALSE(stage->isOperating());
}

// --- turning and scaling with the handle ---

struct HandleDrag {
    const char* name;
    Point handle; // from the figure's centre
    Point drag;
    float rotation; // degrees the figure turns (clockwise positive)
    float scale;    // factor

    friend void PrintTo(const HandleDrag& c, std::ostream* os) { *os << c.name; }
};

class StageHandle : public Stage, public ::testing::WithParamInterface<HandleDrag> {};

TEST_P(StageHandle, TurnsAndScalesByTheHandlesPathAboutTheCentre)
{
    Scene* scene = runScene();
    StageAvatar* avatar = StageAvatar::create();
    ASSERT_TRUE(avatar->setAvatarByIndex(3));
    scene->addChild(avatar);
    frames(40);
    GameAvatar* figure = avatar->getAvatar();
    // Start from no rotation and scale 1, so the expected turn and factor can be compared directly
    // with the final values.
    figure->setRotation(0);
    figure->setScale(1);
    avatar->getOperateButton()->setPosition(figure->getPosition() + GetParam().handle);
    // The new handle offset is handle + drag. The figure turns by the angle between the old and
    // new offsets and scales by the ratio of their lengths.
    avatar->operateBy(GetParam().drag);
    EXPECT_NEAR(figure->getRotation(), GetParam().rotation, 0.01f);
    EXPECT_NEAR(figure->getScale(), GetParam().scale, 0.001f);
    EXPECT_GT(figure->getScale(), 0);
}

// QuarterTurnAnticlockwise moves the handle from (100, 0) to (0, 100): 90 degrees anticlockwise,
// hence -90, and 100 / 100 = 1. PastARightAngle ends at (-100, 10), about 174.29 degrees round and
// 100.5 long, giving -174.29 and 1.005. An offset ending at the centre has no direction, and one
// starting 0.5 from it is too short to measure by, so those two leave the figure unchanged.
INSTANTIATE_TEST_SUITE_P(
    Drags, StageHandle,
    ::testing::Values(HandleDrag{"QuarterTurnAnticlockwise", Point(100, 0), Point(-100, 100), -90, 1},
                      HandleDrag{"OutwardsDoubles", Point(100, 0), Point(100, 0), 0, 2},
                      HandleDrag{"PastARightAngle", Point(100, 0), Point(-200, 10), -(180 - std::atan2(10.0f, 100.0f) * 180 / 3.14159265f),
                                 std::hypot(100.0f, 10.0f) / 100},
                      HandleDrag{"OntoTheCentreIsSkipped", Point(100, 0), Point(-100, 0), 0, 1},
                      HandleDrag{"FromTheCentreIsSkipped", Point(0.5f, 0), Point(50, 50), 0, 1}),
    [](const ::testing::TestParamInfo<HandleDrag>& testCase) { return std::string(testCase.param.name); });

TEST_F(Stage, FeverAlternatesCheeringAndTheNormalPose)
{
    Scene* scene = runScene();
    StageAvatar* avatar = StageAvatar::create();
    ASSERT_TRUE(avatar->setAvatarByIndex(0));
    scene->addChild(avatar);
    // The handler is a toggle, so two calls in a row end in the normal pose without a frame
    // between them.
    avatar->onClickFever(nullptr, Control::TouchUpInside);
    EXPECT_TRUE(avatar->isCheering());
    avatar->onClickFever(nullptr, Control::TouchUpInside);
    EXPECT_FALSE(avatar->isCheering());
}

// --- sharing ---

TEST_F(Stage, TheSharePictureHasTheTitleBandAndNoSelection)
{
    Player::shared()->setNeedClickFace(true);
    saveFaces({"a.png"}, {"a.png"});
    FriendsScene* stage = open();
    tapFace(stage, 0);
    StageAvatar* selected = stage->getSelected();
    ASSERT_NE(selected, nullptr);
    // The selection must stay out of the picture, so sharing drops it for the drawing and restores
    // it afterwards.
    stage->onShareFriendsImage();
    EXPECT_TRUE(selected->isSelected()) << "the selection comes back";
    Image image;
    ASSERT_TRUE(image.initWithImageFile(stage->getShareImagePath()->getCString()));
    Size win = director()->getWinSize();
    RefPtr<Sprite> title(Sprite::create("res/image/shareimage_title.png"));
    EXPECT_EQ(image.getWidth(), static_cast<int>(win.width));
    EXPECT_EQ(image.getHeight(), static_cast<int>(win.height + title->getContentSize().height));
    EXPECT_TRUE(logged("unchained_people_share_success"));
    // A band left behind would make 13. Adding a child to the background node means changing this
    // number.
    EXPECT_EQ(stage->getBackgroundNode()->getChildrenCount(), 12u) << "the title band is taken away again";
}

TEST_F(Stage, TheFirstThreeSharesOfADayEarnTenPillsEachToldOnReturn)
{
    saveFaces({"a.png"}, {"a.png"});
    FriendsScene* stage = open();
    stage->onClickShare(stage->getShareButton(), Control::TouchUpInside);
    frames(1);
    FriendsImageShareLayer* chooser = nullptr;
    for (Ref* child : *stage->getChildren())
        if (auto* c = dynamic_cast<FriendsImageShareLayer*>(child))
            chooser = c;
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(QMShare::shared()->getshareDelegate(), chooser);
    EXPECT_EQ(stage->getShareButton()->getChildByTag(FriendsScene::kShareTipTag), nullptr);

    const int before = Player::shared()->getPills();
    std::vector<std::string> told;
    // SetUp left no shares counted. The first three results earn 10 pills each, 30 in all, and the
    // fourth earns none, as its text shows.
    for (int i = 0; i < 4; ++i) {
        chooser->onCommShareSuccess();
        // The result is told on the message for coming back to the foreground, so each reported
        // share is followed by one.
        QMMessageManager::shared()->postMessage(QMMessageEnterForeground, nullptr);
        told.push_back(getMessageBoxHistory().back().text);
    }
    EXPECT_EQ(Player::shared()->getPills(), before + 30);
    EXPECT_THAT(told, ElementsAre("分享奖励药丸10！", "分享奖励药丸10！", "分享奖励药丸10！", "已经分享成功！"));
    chooser->onCommShareFail();
    QMMessageManager::shared()->postMessage(QMMessageEnterForeground, nullptr);
    EXPECT_EQ(getMessageBoxHistory().back().text, "已经分享失败！");
    const std::size_t shown = getMessageBoxHistory().size();
    QMMessageManager::shared()->postMessage(QMMessageEnterForeground, nullptr);
    EXPECT_EQ(getMessageBoxHistory().size(), shown) << "nothing to tell without a new result";

    // A touch ending outside the panel closes the chooser.
    input::injectTap(1, 10, 10);
    seconds(0.5f);
    // A closed chooser must no longer be the share delegate, or later share results would go to a
    // layer that has left the screen.
    EXPECT_EQ(QMShare::shared()->getshareDelegate(), nullptr);
}

TEST_F(Stage, BackReturnsToTheMainScreen)
{
    FriendsScene* stage = open();
    // Puts a plain layer where the main layer would go, so the test needs just the change of scene
    // and not the whole main screen.
    MainScene::setMainLayerFactory([](Scene* s) {
        Layer* layer = Layer::create();
        s->addChild(layer);
        return reinterpret_cast<MainLayer*>(layer);
    });
    stage->onClickBack(nullptr, Control::TouchUpInside);
    frames(2);
    EXPECT_NE(dynamic_cast<MainScene*>(director()->getRunningScene()), nullptr);
    // The factory is static and would otherwise stay in place for later tests.
    MainScene::setMainLayerFactory(nullptr);
}

} // namespace
