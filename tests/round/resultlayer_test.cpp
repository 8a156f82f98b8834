/*
 * Covers the screen after a round: its rank, face positions, word list, entrance and exit, still
 * picture, saving and what it stops when it is left. The round's results go into the shared
 * PlayRound before the layer is created, because the layer builds its labels from them. Button
 * handlers are called directly, and what they lead to is read from the delegate, the message box
 * history, the recorded audio calls and a fake host. Settings held in shared objects, such as
 * whether capture is available, are made by the test before it shows the layer that depends on
 * them.
 */
#include "round_support.h"

#include "round/result/ResultLayer.h"
#include "round/result/ResultLayerDelegate.h"

#include "ui/SimpleScrollView.h"
#include "ui/UiRollNum.h"

#include "video/CaptureManager.h"

#include "host/FakeHost.h"

#include "engine/platform/MessageBox.h"
#include "engine/platform/UserDefault.h"

#include "engine/base/Array.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Counts the two ways out separately and keeps the sender, so a test can check that the layer
// passed itself.
struct CountingOwner : ResultLayerDelegate {
    void onResultReturn(ResultLayer* sender) override
    {
        ++returns;
        last = sender;
    }
    void onResultPlayAgain(ResultLayer* sender) override
    {
        ++again;
        last = sender;
    }
    int returns = 0;
    int again = 0;
    ResultLayer* last = nullptr;
};

class ResultLayerTest : public roundtest::RoundGLTest {
protected:
    // Four words judged correct, wrong, correct, wrong; two faces.
    ResultLayer* showResult(Scene* scene)
    {
        playWords("结果测试", {"苹果", "香蕉", "西瓜", "葡萄"});
        PlayRound* round = PlayRound::shared();
        round->judge(true);
        round->judge(false);
        round->judge(true);
        round->judge(false);
        // Set before the layer is created, so it finds them while building. Two correct words in
        // 90 s make tier 1, and the face label shows 2.
        round->setFaceCount(2);
        round->setPlayTime(90);
        ResultLayer* layer = ResultLayer::create();
        if (layer)
            scene->addChild(layer);
        return layer;
    }
};

TEST(ResultLayerTierTest, TierByCorrectCountAndRoundLength)
{
    // The limits grow with the length of the round, but not in proportion: tier 2 ends at 8 words
    // for 90 s, 16 for 180 s and 24 for 300 s. In a 60 s round a single correct word already gives
    // tier 3, while none gives 0.
    const struct {
        int correct;
        float seconds;
        int tier;
    } cases[] = {
        {0, 90, 0},  {1, 90, 1},  {3, 90, 1},  {4, 90, 2},   {8, 90, 2},   {9, 90, 3},  {6, 180, 1},
        {7, 180, 2}, {16, 180, 2}, {17, 180, 3}, {9, 300, 1}, {24, 300, 2}, {25, 300, 3}, {1, 60, 3},
        {0, 60, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResultLayer::encourageTier(c.correct, c.seconds), c.tier) << c.correct << " in " << c.seconds;
}

TEST(ResultLayerTierTest, FacePositionsByCount)
{
    // The middle of the window, which makes it 1136 wide. Up to four faces are placed at fixed
    // distances from this point.
    const float m = 568;
    EXPECT_EQ(ResultLayer::getFacePos(0, 1, m), Point(m, 130));
    EXPECT_EQ(ResultLayer::getFacePos(1, 2, m), Point(m + 100, 130));
    EXPECT_EQ(ResultLayer::getFacePos(2, 3, m), Point(m + 150, 130));
    EXPECT_EQ(ResultLayer::getFacePos(3, 4, m), Point(m + 160, 130));
    // An index past the last face gives the origin.
    EXPECT_EQ(ResultLayer::getFacePos(2, 2, m), Point(0, 0));

    // Five to ten faces: equal slots across the window, left to right, at
    // the same height; none at the origin, none on top of another.
    for (int n = 5; n <= 10; ++n) {
        // With five faces a slot is 1136 / 5 = 227.2 wide, and the first face stands in its middle
        // at 113.6.
        const float slot = 2 * m / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            Point at = ResultLayer::getFacePos(i, n, m);
            EXPECT_NEAR(at.x, slot * (static_cast<float>(i) + 0.5f), 1e-3) << i << " of " << n;
            EXPECT_EQ(at.y, 130) << i << " of " << n;
        }
    }
}

TEST_F(ResultLayerTest, ListsEveryWordWithItsVerdictAndShowsTheCounts)
{
    Scene* scene = runScene();
    ResultLayer* layer = showResult(scene);
    ASSERT_NE(layer, nullptr);
    frames(1);

    // The deck is shuffled: the verdicts are in judging order.
    const auto& results = PlayRound::shared()->getResults();
    ASSERT_EQ(results.size(), 4u);
    // The verdicts alternate starting with a correct one, so even places get the tick and odd
    // places the cross.
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < results.size(); ++i)
        expected.push_back(results[i].word + (i % 2 == 0 ? " √" : " ×"));
    const auto& labels = layer->getWordLabels();
    ASSERT_EQ(labels.size(), expected.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i]->getString(), expected[i]);
        Color3B colour = i % 2 == 0 ? Color3B::WHITE : Color3B(255, 0, 0);
        EXPECT_EQ(labels[i]->getFontFillColor(), colour) << i;
        // The y axis points up, so each later word must have a smaller y than the one before it.
        if (i > 0) { // in order, top to bottom
            EXPECT_LT(labels[i]->getPositionY(), labels[i - 1]->getPositionY());
        }
    }
    EXPECT_EQ(static_cast<LabelAtlas*>(layer->getCorrectCountLabel())->getString(), "2");
    EXPECT_EQ(static_cast<LabelAtlas*>(layer->getFaceCountLabel())->getString(), "2");
    EXPECT_EQ(layer->getTier(), 1);
    ASSERT_NE(layer->getEncouragePicture(), nullptr);
}

TEST_F(ResultLayerTest, EntranceEndsWithThePanelAtItsFitScale)
{
    Scene* scene = runScene();
    ResultLayer* layer = showResult(scene);
    ASSERT_NE(layer, nullptr);
    int done = 0;
    layer->runShowIn(0, [&done] { ++done; });
    // The burst read from its UI-builder file plays on the scene and goes.
    auto bursts = [scene] {
        // A burst that would not remove itself adds 100 instead of 1, so it cannot pass for the
        // single one expected.
        int count = 0;
        for (engine::Ref* child : *scene->getChildren())
            if (auto* particles = dynamic_cast<engine::ParticleSystem*>(child))
                count += particles->isAutoRemoveOnFinish() ? 1 : 100;
        return count;
    };
    EXPECT_EQ(bursts(), 1);
    frames(60);
    // After one second the panel has not begun to grow; the six seconds that follow cover the rest
    // of the entrance.
    EXPECT_EQ(layer->getContentNode()->getScale(), 0.0f);
    frames(6 * 60);
    EXPECT_EQ(bursts(), 0);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(layer->getContentNode()->getScale(), layer->getFitScale());
}

TEST_F(ResultLayerTest, ReturnAndPlayAgainReachTheOwnerOnce)
{
    // One pass for each button, with a new layer and owner, so the counts of one do not mix with
    // the other.
    for (bool playAgain : {false, true}) {
        Scene* scene = runScene();
        ResultLayer* layer = showResult(scene);
        ASSERT_NE(layer, nullptr);
        CountingOwner owner;
        layer->setDelegate(&owner);
        frames(1);
        // Pressed twice, since the second press must not reach the owner again.
        for (int i = 0; i < 2; ++i) {
            if (playAgain)
                layer->onPlayAgain(nullptr, Control::TouchUpInside);
            else
                layer->onReturn(nullptr, Control::TouchUpInside);
        }
        // In the play-again pass this is the other button, which shows that the first choice shuts
        // out both.
        layer->onReturn(nullptr, Control::TouchUpInside);
        EXPECT_EQ(owner.returns, playAgain ? 0 : 1);
        EXPECT_EQ(owner.again, playAgain ? 1 : 0);
        EXPECT_EQ(owner.last, layer);
        // The owner belongs to this pass of the loop, so the layer is taken down before its
        // delegate goes out of scope.
        scene->removeAllChildren();
    }
}

TEST_F(ResultLayerTest, StillPictureIsReadAnewOrStoodInForAtTheCameraShape)
{
    roundtest::OwnExternalStorage storage;
    CaptureManager::shared()->setIsCaptureAvailable(true);
    const std::string still = VideoManager::videoImgPath();
    std::filesystem::create_directories(std::filesystem::path(still).parent_path());
    auto writeStill = [&](int width, int height) {
        // Four bytes for each pixel, all of the same value; the tests look only at the size of the
        // picture.
        std::vector<unsigned char> rgba(static_cast<std::size_t>(width * height) * 4, 200);
        RefPtr<Image> image(Image::createWithRawData(rgba.data(), width, height, false));
        ASSERT_TRUE(image->saveToFile(still, false));
    };
    // Sizes of the frame and of its picture, and the picture's scale.
    struct Shown {
        Size frame, picture;
        float scale;
    };
    // Returns plain sizes instead of the sprite, because the next call starts a new scene with a
    // new layer. If no picture is on screen the result is empty, and its scale of 0 fails the last
    // check.
    auto show = [&]() -> Shown {
        Scene* scene = runScene();
        ResultLayer* layer = showResult(scene);
        if (!layer || !layer->getVideoSprite() || !layer->getVideoSprite()->getParent())
            return {};
        Sprite* sprite = layer->getVideoSprite();
        return {sprite->getParent()->getContentSize(), sprite->getContentSize(), sprite->getScale()};
    };

    // Last round's picture (2:1) is still in the texture cache.
    writeStill(40, 20);
    // Loading the old picture puts it into the texture cache under this path. The file is then
    // replaced, so a layer that trusted the cache would show 40 by 20.
    ASSERT_NE(Sprite::create(still), nullptr);
    writeStill(30, 30);
    Shown square = show();
    EXPECT_EQ(square.picture, Size(30, 30)) << "this round's picture, not the cached one";
    // The frame takes the picture's shape as well, within one unit.
    EXPECT_NEAR(square.frame.height, square.frame.width, 1);

    // No picture: a stand-in of the camera's 4:3 shape.
    std::filesystem::remove(still);
    Shown camera = show();
    EXPECT_EQ(camera.picture, Size(640, 480));
    // 480 / 640 = 0.75.
    EXPECT_NEAR(camera.frame.height / camera.frame.width, 0.75f, 0.01f);
    // The picture is fitted to the frame's width less 12 units: a frame 332 wide would give 320 /
    // 640 = 0.5.
    EXPECT_NEAR(camera.scale, (camera.frame.width - 12) / 640, 1e-4);

    // Nor a camera size: 16:9, and no division by zero.
    setVideoSize(0, 0);
    Shown none = show();
    // 9 / 16 = 0.5625. With both sides 0, neither the shape nor the scale can be had by dividing,
    // so a fixed shape has to step in.
    EXPECT_NEAR(none.frame.height / none.frame.width, 9.0f / 16, 0.01f);
    EXPECT_TRUE(std::isfinite(none.scale));
    EXPECT_GT(none.scale, 0);
}

TEST_F(ResultLayerTest, HoldsHiddenShareCopiesOfTheFirstSixWordsAndAHiddenPillDisplay)
{
    playWords("结果测试", {"一", "二", "三", "四", "五", "六", "七", "八"});
    // Only the fourth word is wrong, so a single red copy at index 3 shows that colours and words
    // stay together.
    for (int i = 0; i < 8; ++i)
        PlayRound::shared()->judge(i != 3);
    Scene* scene = runScene();
    ResultLayer* layer = ResultLayer::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);

    const auto& copies = layer->getShareLabels();
    // Eight words were judged, but the copies stop at six.
    ASSERT_EQ(copies.size(), 6u);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_FALSE(copies[i]->isVisible()) << i;
        EXPECT_EQ(copies[i]->getParent(), layer->getBackground()) << i;
        EXPECT_EQ(copies[i]->getString(), layer->getWordLabels()[i]->getString()) << i;
        EXPECT_EQ(copies[i]->getFontFillColor(), i == 3 ? Color3B(255, 0, 0) : Color3B::WHITE) << i;
        // Each copy hangs 5 units below the one before, measured by that one's own height: labels
        // 30 high would stand at 400, 365, 330 and so on.
        const float expectedY =
            i == 0 ? 400 : copies[i - 1]->getPositionY() - (copies[i - 1]->getContentSize().height + 5);
        EXPECT_EQ(copies[i]->getPosition(), Point(205, expectedY)) << i;
    }
    for (Node* node : {static_cast<Node*>(layer->getPillPicture()), layer->getPillBar(),
                       static_cast<Node*>(layer->getPillNumber())}) {
        ASSERT_NE(node, nullptr);
        EXPECT_FALSE(node->isVisible());
        EXPECT_EQ(node->getParent(), layer->getBackground());
    }
    // The hidden display starts from zero and is filled by nothing in the round itself.
    EXPECT_EQ(layer->getPillNumber()->getNumber(), 0);
}

TEST_F(ResultLayerTest, ShowOutShrinksThePanelAndCallsBackAfterAThirdOfASecond)
{
    Scene* scene = runScene();
    ResultLayer* layer = showResult(scene);
    ASSERT_NE(layer, nullptr);
    // Set directly instead of running the entrance, so the shrinking starts from a known size.
    layer->getContentNode()->setScale(layer->getFitScale());
    int done = 0;
    layer->runShowOut(0, [&] { ++done; });
    // 17 frames are about 0.283 s and 19 are about 0.317 s, so the callback has to come in the two
    // frames between.
    frames(17);
    EXPECT_EQ(done, 0);
    frames(2);
    EXPECT_EQ(done, 1);
    // The panel ends at three tenths of its fitted size, not at a scale of 0.3 on its own.
    EXPECT_FLOAT_EQ(layer->getContentNode()->getScale(), 0.3f * layer->getFitScale());
}

TEST_F(ResultLayerTest, SaveAndTheDetailScreensReports)
{
    host::FakeHost fake;
    fake.install();
    Scene* scene = runScene();
    // Asks the fake host again at each use, so the count is the one at that moment.
    auto saves = [&] { return fake.calls(VideoManager::kGameActivity, "saveReplay").size(); };

    CaptureManager::shared()->setIsCaptureAvailable(false);
    ResultLayer* layer = showResult(scene);
    ASSERT_NE(layer, nullptr);
    // Older messages would spoil the count of one that follows.
    clearMessageBoxHistory();
    layer->onSave(nullptr);
    ASSERT_EQ(getMessageBoxHistory().size(), 1u);
    EXPECT_EQ(getMessageBoxHistory().back().title, "通知");
    // Without capture the button only shows a notice, and nothing is asked of the host.
    EXPECT_EQ(saves(), 0u);
    layer->removeFromParentAndCleanup(true);

    CaptureManager::shared()->setIsCaptureAvailable(true);
    layer = showResult(scene);
    ASSERT_NE(layer, nullptr);
    layer->onSave(nullptr);
    EXPECT_EQ(saves(), 1u);
    // The default is false, so a key that was never written fails the check too.
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("hasStartedSaveVideo", false));

    // The detail screen saved and uploaded the video, then closed.
    layer->setSaveVideoInfo("/album/a.mp4");
    layer->setHasUploadedInfo(false, "http://share/page");
    EXPECT_EQ(layer->getDetailVideoId(), "/album/a.mp4");
    EXPECT_EQ(layer->getDetailShareUrl(), "http://share/page");
    EXPECT_TRUE(layer->getHasUploaded()) << "whatever the flag says";
    // A saved path is known by now, so this press brings up a message and the host's count stays
    // at 1.
    layer->onSave(nullptr);
    EXPECT_EQ(getMessageBoxHistory().back().title, "已经保存");
    EXPECT_EQ(saves(), 1u);

    // Plain nodes do in place of the detail screen, because the layer has to find what it removes
    // by these two tags.
    for (int tag : {ResultLayer::kDetailLayerTag, ResultLayer::kDetailExtraTag}) {
        Node* child = Node::create();
        layer->addChild(child, 100, tag);
    }
    // The buttons go off first, as otherwise one that is on afterwards would say nothing about
    // onBackParentLayer.
    layer->setButtonsTouchEnable(false);
    // Leaves only the calls made on the way back, so music started earlier cannot satisfy the last
    // check.
    m_audio->clearCalls();
    layer->onBackParentLayer();
    EXPECT_EQ(layer->getChildByTag(ResultLayer::kDetailLayerTag), nullptr);
    EXPECT_EQ(layer->getChildByTag(ResultLayer::kDetailExtraTag), nullptr);
    Node* background = layer->getBackground();
    // Goes over the background's own children and adds 1 for each button that is on, so buttons
    // left off can be told from the one switched back.
    int enabled = 0;
    for (std::size_t i = 0; i < background->getChildrenCount(); ++i)
        if (auto* button = background->getChildren()->at<ControlButton>(i))
            enabled += button->isEnabled();
    EXPECT_EQ(enabled, 1) << "the share button is on again";
    EXPECT_TRUE(std::any_of(m_audio->calls().begin(), m_audio->calls().end(), [](const std::string& call) {
        return call.find("playMusic") != std::string::npos && call.find("Channels Bg.m4a") != std::string::npos;
    }));
}

TEST_F(ResultLayerTest, LeavingStopsItsOwnUnfinishedUploadOnly)
{
    host::FakeHost fake;
    fake.install();
    auto stops = [&] { return fake.calls(VideoManager::kManagerClass, "stopUpload").size(); };
    struct Case {
        bool running, uploaded;
        std::size_t stops;
    };
    // The host is told to stop only if this layer's upload was started and has not finished.
    // Nothing started, or a finished upload, must leave it alone.
    for (const Case& c : {Case{false, false, 0}, Case{true, true, 0}, Case{true, false, 1}}) {
        // The host serves all three cases, so each begins with an empty record.
        fake.clearCalls();
        Scene* scene = runScene();
        ResultLayer* layer = showResult(scene);
        ASSERT_NE(layer, nullptr);
        frames(1);
        layer->setUploadRunning(c.running);
        if (c.uploaded)
            layer->setHasUploadedInfo(true, "http://share/page");
        // Leaving the scene is what triggers the stop; no button is pressed in this test.
        layer->removeFromParentAndCleanup(true);
        EXPECT_EQ(stops(), c.stops) << "running " << c.running << ", uploaded " << c.uploaded;
    }
}

} // namespace
