/*
 * Drives the result screen and its share popups against a fake host that records what would go to
 * the platform and plays the platform's answers back. The usual path is showResult, then shareTo,
 * which opens the picker and taps a channel, then a fired WeChat entry call, then comeBack, after
 * which messages shows what the player was told. That order matters, since pills are paid when the
 * result arrives but the message box waits for the return. Animations are stepped by frame counts,
 * so many checks hold only after enough frames have run. Players, missions and settings live in
 * singletons, which SetUp and TearDown reset between tests.
 */
#include "round_support.h"

#include "round/result/AdVideoLayer.h"
#include "round/result/ImageShareLayer.h"
#include "round/result/ProgressLayer.h"
#include "round/result/ProgressLayerDelegate.h"
#include "round/result/ResultLayer.h"
#include "round/result/SelectChannelLayer.h"
#include "round/result/SelectChannelLayerDelegate.h"
#include "round/result/SelectContentLayer.h"
#include "round/result/SelectContentLayerDelegate.h"
#include "round/result/ShareManager.h"
#include "round/result/ShareQrCodeLayer.h"

#include "ui/UiRollNum.h"

#include "game/MissionManager.h"
#include "game/TQNatives.h"
#include "game/TQVinDaro.h"
#include "game/TQWeibo.h"

#include "framework/QMMessageManager.h"
#include "framework/QMNativeInterface.h"
#include "framework/QMShare.h"

#include "host/FakeHost.h"

#include "engine/input/InputInjection.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "engine/base/Array.h"
#include "engine/render/Image.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/text/LabelAtlas.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace engine;

namespace {

const char* kWxEntry = "com/pelmarigons/tumblequiz/wxapi/WXEntryActivity";
const std::string kVindaro = "com/pelmarigons/tumblequiz/Vindaro";
const std::string kWeibo = "com/pelmarigons/tumblequiz/TQWeibo";

// The test framework builds a new fixture for each test, so the fake host starts without recorded
// calls every time. Cases looped over inside one test do share it, along with the singletons.
class SharingTest : public roundtest::RoundGLTest {
protected:
    void SetUp() override
    {
        RoundGLTest::SetUp();
        // The folder is changed before the user defaults are purged, so that flags written by an
        // earlier test are not carried into this one.
        FileUtils::getInstance()->setWritablePath(uitest::tempDir("files"));
        UserDefault::purgeSharedUserDefault();
        MissionManager::destroyInstance();
        clearMessageBoxHistory();
        QMRegisterNatives();
        TQRegisterNatives();
        // WeChat counts as installed unless a test answers otherwise before it shares.
        fake.answerInvoke("isWXAppInstalled", "1");
        // The download page address expected in the share texts is built on this host.
        Settings::shared().set("downloadPageHost", "http://dl.test");
    }
    void TearDown() override
    {
        // QMShare is initialised again where the other singletons here are destroyed.
        EXPECT_TRUE(QMShare::shared()->init());
        TQVinDaro::destroyInstance();
        TQWeibo::destroyInstance();
        MissionManager::destroyInstance();
        RoundGLTest::TearDown();
        UserDefault::purgeSharedUserDefault();
    }

    // A result screen over a round of four words (two wrong), panel shown.
    ResultLayer* showResult()
    {
        // Null is returned when the layer cannot be made, and callers assert on it themselves,
        // because a fatal assertion cannot be used in a function that returns a value.
        Scene* scene = runScene();
        playWords("分享测试", {"苹果", "香蕉", "西瓜", "葡萄"});
        PlayRound* round = PlayRound::shared();
        for (bool correct : {true, false, true, false})
            round->judge(correct);
        round->setPlayTime(90);
        ResultLayer* layer = ResultLayer::create();
        if (!layer)
            return nullptr;
        scene->addChild(layer);
        // The entrance has to finish before taps are aimed at the panel, hence the 60 frames after
        // it starts.
        layer->contentNodeShowIn([] {});
        frames(60);
        return layer;
    }
    void tapAt(Point world)
    {
        input::injectTap(1, world.x, world.y);
        frames(1);
    }
    // The middle of the node's own box taken through its transforms, so the point is right for
    // moved or scaled nodes too, as long as they have stopped moving.
    static Point centreOf(const Node* node)
    {
        Size size = node->getContentSize();
        return node->convertToWorldSpace(Point(size.width / 2, size.height / 2));
    }
    // The share of the picker's item with this tag, as the player makes it.
    void shareTo(ResultLayer* layer, ShareTag tag)
    {
        // The button handler is called directly, but the channel is chosen by a real tap, so the
        // picker must have finished opening. A failed assertion here leaves only this helper; the
        // calling test goes on.
        layer->onShare(nullptr, Control::TouchUpInside);
        frames(20);
        ASSERT_NE(layer->getChannelPicker(), nullptr);
        Node* item = layer->getChannelPicker()->getMenu()->getChildByTag(tag);
        ASSERT_NE(item, nullptr);
        tapAt(centreOf(item));
        // The picker reports the choice after its bubble has shrunk, not at the tap itself.
        frames(15);
    }
    // Message 1024 is what the tests use for the return to the foreground. It can be posted again
    // to show that nothing is told twice.
    void comeBack()
    {
        QMMessageManager::shared()->postMessage(1024, nullptr);
    }
    // Boxes since the last clearing of the history, oldest first, each as "title: text".
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const MessageBoxRecord& box : getMessageBoxHistory())
            texts.push_back(box.title + ": " + box.text);
        return texts;
    }
    std::vector<std::string> events() const { return fake.invokes("QMUmengLogEvent"); }
    int count(const std::string& event) const
    {
        // An event counts when it equals the name or goes on with '#', where its parameters start.
        // So "finish_share_channel###x" counts for "finish_share_channel", while
        // "first_finish_share_channel" does not, as it begins differently.
        int n = 0;
        for (const std::string& e : events())
            n += e.rfind(event, 0) == 0 && (e.size() == event.size() || e[event.size()] == '#');
        return n;
    }

    host::FakeHost fake;
};

// Follows one share to its end: the picture goes out, the reward is paid on success, and the box
// appears on the return.
TEST_F(SharingTest, AWechatShareSendsThePanelPictureAndTellsThePlayerOnReturn)
{
    ResultLayer* layer = showResult();
    ASSERT_NE(layer, nullptr);
    int pills = Player::shared()->getPills();
    shareTo(layer, ShareTagWechatMoments);

    EXPECT_EQ(layer->getChannelPicker(), nullptr) << "removed once a channel is chosen";
    std::string path = ResultLayer::sharePicturePath();
    // The leading 1 is the Moments scene; a chat share sends 0. The picture's path is sent twice.
    EXPECT_EQ(fake.invokes("QMShareShareImage"), std::vector<std::string>{"1###" + path + "###" + path});
    EXPECT_EQ(layer->getShareButton()->getChildByTag(ResultLayer::kShareTipTag), nullptr);

    fake.fire(kWxEntry, "onCommShareSuccess");
    frames(1);
    // The reward and the daily count change as soon as the result arrives, before the player is
    // back.
    EXPECT_EQ(Player::shared()->getPills(), pills + 10);
    EXPECT_EQ(MissionManager::getInstance()->getSharedNum(), 1);
    EXPECT_TRUE(messages().empty()) << "told only back in the foreground";
    // The second return must add no box, since the first one used up the pending result.
    comeBack();
    comeBack();
    EXPECT_EQ(messages(), std::vector<std::string>{"分享成功: 分享奖励药丸10！"});
}

TEST_F(SharingTest, DailyRewardAndTheMessageByOutcome)
{
    // Up to three shares a day are paid, so a count of 2 still earns 10 pills and a count of 3
    // earns none. In "two successes" the first call pays and raises the count to 3, the second
    // pays nothing, and the box tells of the later one: 10 pills, yet the text without a reward. A
    // failure after a success changes neither the pills nor the text.
    const struct {
        const char* name;
        int sharedBefore;
        std::vector<const char*> results; // WeChat entry calls before the return
        int pillsAdded;
        std::vector<std::string> shown;
    } cases[] = {
        {"first of the day", 0, {"onCommShareSuccess"}, 10, {"分享成功: 分享奖励药丸10！"}},
        {"third of the day", 2, {"onCommShareSuccess"}, 10, {"分享成功: 分享奖励药丸10！"}},
        {"fourth of the day", 3, {"onCommShareSuccess"}, 0, {"分享成功: 已经分享成功！"}},
        {"failed", 0, {"onCommShareFail"}, 0, {"分享失败: 已经分享失败！"}},
        {"cancelled", 0, {"onCommShareCancel"}, 0, {}},
        {"success then failure", 0, {"onCommShareSuccess", "onCommShareFail"}, 10, {"分享成功: 分享奖励药丸10！"}},
        {"two successes", 2, {"onCommShareSuccess", "onCommShareSuccess"}, 10, {"分享成功: 已经分享成功！"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearMessageBoxHistory();
        // The mission singleton outlives a case, so its count is set anew to undo what the case
        // before left.
        MissionManager::getInstance()->setSharedNum(c.sharedBefore);
        ResultLayer* layer = showResult();
        ASSERT_NE(layer, nullptr);
        // Pills add up over the cases, so the check is on the difference.
        int pills = Player::shared()->getPills();
        shareTo(layer, ShareTagWechatChat);
        for (const char* result : c.results)
            fake.fire(kWxEntry, result);
        frames(1);
        EXPECT_EQ(Player::shared()->getPills() - pills, c.pillsAdded);
        comeBack();
        EXPECT_EQ(messages(), c.shown);
        // Holds after a cancel as well, where no box is shown: the return clears the pending state
        // whatever the outcome.
        EXPECT_FALSE(layer->isResultPending());
        // Takes this case's layer away so that it is no longer listening when the next case fires
        // its results.
        director()->getRunningScene()->removeAllChildren();
    }
}

// The success handler is called without a picker or a return, as only the count and the pills
// matter here. At 3 nothing is paid; after the daily reset the next share pays 10 and the count
// reads 1.
TEST_F(SharingTest, TheDailyCountStartsAgainAtMidnight)
{
    ResultLayer* layer = showResult();
    ASSERT_NE(layer, nullptr);
    MissionManager* missions = MissionManager::getInstance();
    missions->setSharedNum(3);
    int pills = Player::shared()->getPills();
    layer->onCommShareSuccess();
    EXPECT_EQ(Player::shared()->getPills(), pills);
    missions->resetDailyMission(nullptr);
    layer->onCommShareSuccess();
    EXPECT_EQ(Player::shared()->getPills(), pills + 10);
    EXPECT_EQ(missions->getSharedNum(), 1);
}

// The refusal comes as a native alert at the time of sharing. Since nothing was sent, a later
// return must not produce a success or failure box.
TEST_F(SharingTest, WithoutWechatNothingIsSentAndNothingIsPending)
{
    fake.answerInvoke("isWXAppInstalled", "0");
    ResultLayer* layer = showResult();
    ASSERT_NE(layer, nullptr);
    shareTo(layer, ShareTagWechatChat);
    EXPECT_TRUE(fake.invokes("QMShareShareImage").empty());
    // Fatal if it fails, because the next line reads the first entry.
    ASSERT_EQ(fake.invokes("QMAlert").size(), 1u);
    EXPECT_EQ(fake.invokes("QMAlert")[0].rfind("未找到微信", 0), 0u);
    comeBack();
    EXPECT_TRUE(messages().empty());
}

TEST_F(SharingTest, TheShareEventIsLoggedOnceAndItsFirstFormOncePerInstallation)
{
    ResultLayer* layer = showResult();
    ASSERT_NE(layer, nullptr);
    // Content and channel are set by hand because no picker has run. The event's parameter names
    // both, here Moments and the picture.
    layer->setcurrentShareContent(ResultLayer::ShareContentPicture);
    layer->setCurShareChannel(ShareTagWechatMoments);
    layer->onCommShareSuccess();
    layer->onCommShareSuccess();
    // Two successes give two plain events but a single first-time event, which is guarded by a
    // stored flag.
    EXPECT_EQ(count("finish_share_channel"), 2);
    EXPECT_EQ(count("first_finish_share_channel"), 1);
    EXPECT_NE(std::find(events().begin(), events().end(), "finish_share_channel###微信朋友圈-默契度"), events().end());
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("hasFinishedShareChannel", false));

    // Logged already under the older flag: not again.
    fake.clearCalls();
    // The newer flag is cleared and the older one set, so only the older can hold the first-time
    // event back. The plain event is still logged.
    UserDefault::getInstance()->setBoolForKey("hasFinishedShareChannel", false);
    UserDefault::getInstance()->setBoolForKey("hasStartedShareChannel", true);
    layer->onCommShareSuccess();
    EXPECT_EQ(count("first_finish_share_channel"), 0);
    EXPECT_EQ(count("finish_share_channel"), 1);
}

// Hidden copies of the word labels are shown just while the picture is taken. The test reads the
// saved file back and looks for red where the wrong words should stand.
TEST_F(SharingTest, TheSharePictureHoldsTheWordsTheListClips)
{
    ResultLayer* layer = showResult();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getShareLabels().size(), 4u);
    ASSERT_TRUE(layer->screenShot());
    for (LabelTTF* copy : layer->getShareLabels())
        EXPECT_FALSE(copy->isVisible()) << "hidden again after the picture";

    RefPtr<Image> picture(Image::createWithImageFile(ResultLayer::sharePicturePath()));
    ASSERT_NE(picture.get(), nullptr);
    Size panel = layer->getBackground()->getContentSize();
    // One picture pixel for one panel point across, which lets the label boxes below serve as
    // pixel ranges.
    ASSERT_EQ(picture->getWidth(), static_cast<int>(panel.width));
    // Each wrong word's copy is drawn in red on the panel, where it stands.
    const auto& results = PlayRound::shared()->getResults();
    // Results and label copies are in the same order, so one index serves both.
    for (std::size_t i = 0; i < results.size(); ++i) {
        LabelTTF* copy = layer->getShareLabels()[i];
        Rect box = copy->boundingBox();
        int red = 0;
        // Two rows are left out at either end: a box from 100 to 130 is read from 102 to 127.
        // Because the image starts at the top, panel row 0 of a picture 400 high is image row 399.
        for (int y = static_cast<int>(box.getMinY()) + 2; y < static_cast<int>(box.getMaxY()) - 2; ++y)
            for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()); ++x) {
                // Image rows run top down; panel points bottom up.
                const unsigned char* p = picture->getData() +
                                         static_cast<std::size_t>(((picture->getHeight() - 1 - y) * picture->getWidth() + x) * 4);
                // Adds 1 for a strongly red pixel and 0 otherwise. White fails on green and blue,
                // so words drawn in white are not counted.
                red += p[0] > 200 && p[1] < 60 && p[2] < 60;
            }
        if (results[i].correct)
            EXPECT_EQ(red, 0) << results[i].word;
        else
            EXPECT_GT(red, 20) << results[i].word;
    }
}

// Covers three touches: inside the bubble but beside the items, on an item, and outside the
// bubble. A menu item lies under the pickers to catch touches that get through.
TEST_F(SharingTest, ThePickerSwallowsTouchesAndClosesOnATouchOutside)
{
    struct Owner : SelectChannelLayerDelegate {
        void onShareChannelSelect(ShareTag tag) override { chosen.push_back(tag); }
        void onCloseSelectChannel() override { ++closed; }
        std::vector<ShareTag> chosen;
        int closed = 0;
    } owner;
    Scene* scene = runScene();
    int pressed = 0;
    // The argument list ends with a null, as this kind of create call needs. The item is then
    // enlarged to 1136 by 640, whose centre is the pickers' position (568, 320).
    Menu* under = Menu::create(MenuItem::create([&pressed](Ref*) { ++pressed; }), nullptr);
    under->getChildren()->at<Node>(0)->setContentSize(Size(1136, 640));
    scene->addChild(under);
    SelectChannelLayer* picker = SelectChannelLayer::create(false);
    ASSERT_NE(picker, nullptr);
    picker->setDelegare(&owner);
    picker->setPosition(Point(568, 320));
    scene->addChild(picker);
    // The bubble must have opened fully before its corner and items can be hit where they will
    // stay.
    frames(20);
    ASSERT_EQ(picker->getMenu()->getChildrenCount(), 2u) << "only the two WeChat scenes";

    // Inside the bubble but on no item: nothing.
    Sprite* bubble = picker->getBackground();
    tapAt(bubble->convertToWorldSpace(Point(4, 4)));
    frames(20);
    EXPECT_EQ(picker->getParent(), scene);
    EXPECT_TRUE(owner.chosen.empty());

    // One frame has passed after this tap, too few for the shrinking to end, so the owner has
    // heard nothing yet.
    tapAt(centreOf(picker->getMenu()->getChildByTag(ShareTagWechatChat)));
    EXPECT_TRUE(owner.chosen.empty()) << "after the bubble shrinks";
    frames(15);
    EXPECT_EQ(owner.chosen, std::vector<ShareTag>{ShareTagWechatChat});
    // After a choice the picker stays in the scene and its owner has to take it out. A touch
    // outside is different: there the picker removes itself, as the second one shows.
    EXPECT_EQ(picker->getParent(), scene) << "its user removes it";

    SelectChannelLayer* second = SelectChannelLayer::create(true);
    RefPtr<SelectChannelLayer> held(second); // it removes itself: read it afterwards
    second->setDelegare(&owner);
    second->setPosition(Point(568, 320));
    scene->addChild(second);
    // The first picker goes before the outside tap, so the close that is counted comes from the
    // second one alone.
    picker->removeFromParentAndCleanup(true);
    frames(20);
    tapAt(Point(10, 10));
    frames(15);
    EXPECT_EQ(owner.closed, 1);
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_EQ(pressed, 0) << "no touch reached the menu under the pickers";
}

// The popup is added twice to show that a second request is ignored while one is open. While it is
// there the share button is disabled, and closing it brings the button back.
TEST_F(SharingTest, TheQrPopupSlidesInAndClosesWithItsButtonOnly)
{
    ResultLayer* layer = showResult();
    ASSERT_NE(layer, nullptr);
    layer->addQrCodeLayer(nullptr);
    auto* popup = dynamic_cast<ShareQrCodeLayer*>(layer->getChildByTag(ResultLayer::kQrCodeLayerTag));
    ASSERT_NE(popup, nullptr);
    layer->addQrCodeLayer(nullptr);
    int popups = 0;
    for (std::size_t i = 0; i < layer->getChildren()->count(); ++i)
        popups += layer->getChildren()->at<Node>(i)->getTag() == ResultLayer::kQrCodeLayerTag;
    EXPECT_EQ(popups, 1);

    Size win = director()->getWinSize();
    // The content starts one and a half screen heights up, out of sight, and slides to the middle:
    // with a height of 640, from 960 to 320.
    EXPECT_FLOAT_EQ(popup->getContentNode()->getPositionY(), 1.5f * win.height);
    frames(65);
    EXPECT_NEAR(popup->getContentNode()->getPositionY(), win.height / 2, 0.5f);
    // About half of the full opacity of 255, reached once the slide is over.
    EXPECT_EQ(popup->getVeil()->getOpacity(), 128);
    EXPECT_FALSE(layer->getShareButton()->isEnabled());

    // The share button under the popup hears nothing.
    tapAt(centreOf(layer->getShareButton()));
    frames(20);
    EXPECT_EQ(layer->getChannelPicker(), nullptr);

    fake.clearCalls();
    tapAt(centreOf(popup->getCloseButton()));
    // Twenty frames after the tap the popup is still sliding out, and twenty more see it gone.
    // Removal waits for the animation.
    frames(20);
    EXPECT_NE(layer->getChildByTag(ResultLayer::kQrCodeLayerTag), nullptr) << "leaving";
    frames(20);
    EXPECT_EQ(layer->getChildByTag(ResultLayer::kQrCodeLayerTag), nullptr);
    tapAt(centreOf(layer->getShareButton()));
    frames(20);
    EXPECT_NE(layer->getChannelPicker(), nullptr) << "the share button answers again";
}

// Clicks are passed in by hand to show that a handler reacts to the sender's tag and ignores a
// null sender.
TEST_F(SharingTest, ThePopupsSendTheirEventOnlyForTheirButton)
{
    runScene();
    ShareQrCodeLayer* popup = ShareQrCodeLayer::create();
    ASSERT_NE(popup, nullptr);
    std::vector<int> events;
    popup->setEventFunction([&events](Ref*, ShareQrCodeLayer::EventType type) { events.push_back(type); });
    // These nodes can live on the stack because they are just passed as senders and are not added
    // to a parent.
    Node other;
    other.setTag(2);
    popup->onClick(&other, Control::TouchUpInside);
    popup->onClick(nullptr, Control::TouchUpInside);
    popup->onClick(popup->getCloseButton(), Control::TouchUpInside);
    EXPECT_EQ(events, std::vector<int>{ShareQrCodeLayer::Close});

    AdVideoLayer* ad = AdVideoLayer::create();
    ASSERT_NE(ad, nullptr);
    std::vector<int> adEvents;
    ad->setEventFunction([&adEvents](Ref*, AdVideoLayer::EventType type) { adEvents.push_back(type); });
    Node next;
    next.setTag(AdVideoLayer::kNextTag);
    ad->onClick(&other, Control::TouchUpInside);
    // A bare node with the right tag is enough, so the tag decides and not the button object.
    ad->onClick(&next, Control::TouchUpInside);
    EXPECT_EQ(adEvents, std::vector<int>{AdVideoLayer::Next});
}

TEST_F(SharingTest, ShareManagerSendsEachChannelItsTexts)
{
    // The apps have to count as installed, supported and authorised, or the shares below would
    // stop at those checks.
    fake.answer(kVindaro, "isAppInstalled", host::Value(true));
    fake.answer(kVindaro, "isSupportedOpenApi", host::Value(true));
    fake.answer(kVindaro, "hasAuth", host::Value(true));
    fake.answer(kWeibo, "checkWeiboApp", host::Value(true));
    playWords("频道", {"苹果"});
    ShareManager* manager = ShareManager::create();

    manager->shareImage(ShareTagWechatChat, "/p.png");
    manager->shareImage(ShareTagWechatMoments, "/p.png");
    // The chat scene is 0 and Moments is 1; the rest of the two calls is alike.
    EXPECT_EQ(fake.invokes("QMShareShareImage"), (std::vector<std::string>{"0###/p.png###/p.png", "1###/p.png###/p.png"}));

    manager->shareImage(ShareTagVinDaro, "/p.png");
    auto partner = fake.calls(kVindaro, "shareImage");
    ASSERT_EQ(partner.size(), 1u);
    EXPECT_EQ(partner[0].args[0].toString(), "快看这都是谁在用生命表演！");
    // Only part of the text is compared: the closing phrase with the download page address.
    EXPECT_NE(partner[0].args[1].toString().find("现在就和小伙伴一起“翻翻猜猜”  http://dl.test/download.html"),
              std::string::npos);
    EXPECT_EQ(partner[0].args[2].toString(), "http://dl.test/download.html");
    EXPECT_EQ(partner[0].args[4].toInt(), 2);

    manager->shareImage(ShareTagWeibo, "/p.png");
    auto weibo = fake.calls(kWeibo, "shareImage");
    ASSERT_EQ(weibo.size(), 1u);
    EXPECT_NE(weibo[0].args[0].toString().find("#翻翻猜猜#  http://dl.test/download.html"), std::string::npos);
    EXPECT_EQ(weibo[0].args[2].toString(), "/p.png");

    fake.clearCalls();
    // Without a channel there is no app to look for, so the check passes.
    manager->setCurShareChannel(ShareTagNone);
    EXPECT_TRUE(manager->checkShareApp());
    manager->shareImage(ShareTagNone, "/p.png");
    EXPECT_TRUE(fake.commands().empty() || fake.invokes("QMShareShareImage").empty());
}

// One link goes out twice, to Moments and to the microblog, to compare what each receives. The
// missing thumbnail and the link that stays unchanged are the edge cases.
TEST_F(SharingTest, AVideoLinkGoesWithItsThumbnailAndTheMicroblogGetsNoTitle)
{
    fake.answer(kWeibo, "checkWeiboApp", host::Value(true));
    std::string thumb = FileUtils::getInstance()->getWritablePath() + "thumb.png";
    // 352 * 198 * 4 bytes of one grey. The temporary vector lives until the end of this statement,
    // so its data is valid during the call.
    RefPtr<Image> image(Image::createWithRawData(std::vector<unsigned char>(352 * 198 * 4, 90).data(), 352, 198, false));
    ASSERT_TRUE(image->saveToFile(thumb, false));

    ShareManager* manager = ShareManager::create();
    manager->setCurShareChannel(ShareTagWechatMoments);
    // The 6 is the number of guessed words and turns up again in the expected description.
    manager->shareVideo("http://web/index.html?vid=7&title=%E5%9C%A8", thumb, 6);
    std::string privity = FileUtils::getInstance()->getWritablePath() + "privity.png";
    EXPECT_EQ(fake.invokes("QMShareShareURL"),
              std::vector<std::string>{"1###http://web/index.html?vid=7&title=%E5%9C%A8###" + privity +
                                       "###嘿，发给你一段视频，快看这都是谁在用生命表演！###我在翻翻猜猜中猜对了6个词，小伙伴都太会演了"});
    // What is sent is a picture composed in the writable folder, not the thumbnail file itself; it
    // keeps the width of 352.
    RefPtr<Image> composed(Image::createWithImageFile(privity));
    ASSERT_NE(composed.get(), nullptr);
    EXPECT_EQ(composed->getWidth(), 352);

    manager->setCurShareChannel(ShareTagWeibo);
    manager->shareVideo("http://web/index.html?vid=7&title=%E5%9C%A8", thumb, 6);
    auto weibo = fake.calls(kWeibo, "shareLink");
    ASSERT_EQ(weibo.size(), 1u);
    // The link is cut right after "title=", so the encoded title is dropped and the parameter
    // stays empty.
    EXPECT_EQ(weibo[0].args[2].toString(), "http://web/index.html?vid=7&title=");

    fake.clearCalls();
    manager->setCurShareChannel(ShareTagWechatChat);
    manager->shareVideo("http://web/x", "/no/such/thumb.png", 6);
    EXPECT_TRUE(fake.invokes("QMShareShareURL").empty()) << "no thumbnail, no share";

    // The cut is not made for every link with a title: this one comes back whole.
    EXPECT_EQ(ShareManager::weiboShareUrl("http://web/page?id=1&title=x"), "http://web/page?id=1&title=x");
}

// The share singletons keep a plain pointer to the layer. Were it not cleared when the layer goes,
// the result fired at the end would call into a destroyed object.
TEST_F(SharingTest, ListenersLeftOnTheScreenAreClearedWhenItGoes)
{
    ResultLayer* layer = showResult();
    ASSERT_NE(layer, nullptr);
    // Opening the picker is what makes the layer the listener of the share singletons.
    layer->onShare(nullptr, Control::TouchUpInside);
    ASSERT_EQ(TQVinDaro::shared()->getDelegate(), layer);
    ASSERT_EQ(QMShare::shared()->getshareDelegate(), layer);
    director()->getRunningScene()->removeAllChildren();
    frames(2);
    EXPECT_EQ(TQVinDaro::shared()->getDelegate(), nullptr);
    EXPECT_EQ(TQWeibo::shared()->getDelegate(), nullptr);
    EXPECT_EQ(QMShare::shared()->getshareDelegate(), nullptr);
    fake.fire(kWxEntry, "onCommShareSuccess");
    frames(1); // reaches no one
}

// Sharing a video starts an upload, and its course comes in as messages: 1 brings the percentage,
// 0 the end and 2 a failure.
TEST_F(SharingTest, TheUploadRoadSharesTheVideoOnceUploaded)
{
    ResultLayer* layer = showResult();
    ASSERT_NE(layer, nullptr);
    fake.answerInvoke("IsUsingWifi", "1");
    layer->setcurrentShareContent(ResultLayer::ShareContentVideo);
    layer->onShareChannelSelect(ShareTagWechatChat);
    ASSERT_NE(layer->getProgressLayer(), nullptr);
    frames(30);

    // The percentage is carried in the pointer value itself, so 40 is cast to a pointer that must
    // not be dereferenced.
    QMMessageManager::shared()->postMessage(1, reinterpret_cast<void*>(std::intptr_t{40}));
    EXPECT_FLOAT_EQ(layer->getProgressLayer()->getBar()->getPercentage(), 40);
    // The address must be stored before the end is announced, because the layer takes its share
    // link from it at that moment.
    VideoManager::shared()->setVideoUrl("http://web/index.html?vid=9&title=t");
    QMMessageManager::shared()->postMessage(0, nullptr);
    frames(30);
    EXPECT_EQ(layer->getProgressLayer(), nullptr);
    EXPECT_EQ(layer->getDetailShareUrl(), "http://web/index.html?vid=9&title=t");
    EXPECT_TRUE(layer->getHasUploaded());

    // Failure after a cancel shows no box.
    layer->onShareChannelSelect(ShareTagWechatChat);
    // Choosing a channel again opens a new progress popup, although a video has been uploaded
    // already.
    ASSERT_NE(layer->getProgressLayer(), nullptr);
    layer->progressLayerCancel();
    EXPECT_TRUE(layer->getIsUploadCancel());
    // The cancel flag is set at once, but the popup needs some frames to leave.
    frames(30);
    EXPECT_EQ(layer->getProgressLayer(), nullptr);
    clearMessageBoxHistory();
    // A new upload after the cancelled one: the earlier cancel does not silence it, and its
    // failure is told in a box.
    layer->onShareChannelSelect(ShareTagWechatChat);
    QMMessageManager::shared()->postMessage(2, nullptr);
    EXPECT_EQ(messages(), std::vector<std::string>{"上传失败: 服务器泡妞去了，请先保存视频，稍后再试!"});
}

TEST_F(SharingTest, TheSharePromptLeadsToThePicker)
{
    ResultLayer* layer = showResult();
    ASSERT_NE(layer, nullptr);
    layer->showInShareAsk();
    ASSERT_NE(layer->getChildByTag(ResultLayer::kShareAskTag), nullptr);
    frames(30);
    // The picker is there at once, while the prompt is still on its way out and is gone after 30
    // frames.
    layer->onShareAskConfirm(nullptr);
    EXPECT_NE(layer->getChannelPicker(), nullptr);
    frames(30);
    EXPECT_EQ(layer->getChildByTag(ResultLayer::kShareAskTag), nullptr);
}

// The number display is filled with the player's pills while hidden, then shown with the 7 passed
// in, which replaces the total.
TEST_F(SharingTest, PillsFlyToThePillDisplay)
{
    ResultLayer* layer = showResult();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getPillNumber(), nullptr);
    EXPECT_FALSE(layer->getPillNumber()->isVisible());
    EXPECT_EQ(layer->getPillNumber()->getNumber(), Player::shared()->getPills()) << "set by the panel's entrance";
    std::size_t before = layer->getBackground()->getChildrenCount();
    layer->onConsumePointsSuccess(7);
    EXPECT_TRUE(layer->getPillNumber()->isVisible());
    EXPECT_EQ(layer->getPillNumber()->getNumber(), 7);
    // The two extra children are the flying pills, which are added to the panel itself.
    ASSERT_EQ(layer->getBackground()->getChildrenCount(), before + 2);
    frames(40);
    // The picture and both flown pills stand at one place.
    Point target = layer->getPillPicture()->getPosition();
    int landed = 0;
    Array* children = layer->getBackground()->getChildren();
    // Positions can be compared directly because the children share one parent. Half a point is
    // allowed for rounding, and the expected 3 is the picture plus the two pills.
    for (std::size_t i = 0; i < children->count(); ++i) {
        auto* pill = children->at<Sprite>(i);
        landed += pill && pill->getPosition().distance(target) < 0.5f;
    }
    EXPECT_EQ(landed, 3);
}

TEST_F(SharingTest, TheProgressPopupCancelsThroughItsCloseButton)
{
    struct Owner : ProgressLayerDelegate {
        void progressLayerCancel() override { ++cancels; }
        int cancels = 0;
    } owner;
    Scene* scene = runScene();
    ProgressLayer* popup = ProgressLayer::create();
    ASSERT_NE(popup, nullptr);
    popup->setDelegate(&owner);
    scene->addChild(popup);
    frames(20);
    popup->setPercentage(63);
    EXPECT_EQ(popup->getLabel()->getString(), "63");
    // The owner hears of the cancel once the popup has closed, somewhere between 10 and 20 frames
    // later, and just once.
    popup->onBtnClose(nullptr);
    frames(10);
    EXPECT_EQ(owner.cancels, 0);
    frames(10);
    EXPECT_EQ(owner.cancels, 1);
}

// One card is photographed twice. The first photo hides the code, so the second also proves that
// it is shown again for WeChat.
TEST_F(SharingTest, TheShareCardPhotoLeavesOutTheQrCodeForThePartner)
{
    runScene();
    ImageShareLayer* card = ImageShareLayer::create(5, 80, "默契十足");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->getQrPicture(), nullptr);
    card->takePhoto(ShareTagVinDaro);
    EXPECT_TRUE(card->getHasPhoto());
    EXPECT_FALSE(card->getQrPicture()->isVisible());
    // Taking the photo must not leave the card at another scale than the one used on screen.
    EXPECT_FLOAT_EQ(card->getCard()->getScale(), card->getDisplayScale()) << "restored";
    card->takePhoto(ShareTagWechatChat);
    EXPECT_TRUE(card->getQrPicture()->isVisible());
    EXPECT_EQ(card->getPhotoPath(), FileUtils::getInstance()->getWritablePath() + "privity.png");
}

// After the video is chosen the panel stays in the scene, shrunk to 0.3, until its owner removes
// it; a touch outside makes the chooser remove itself. Both choosers report to one owner, so the
// final list holds "video" from the first and "close" from the second.
TEST_F(SharingTest, TheContentChooserKeepsItselfForTheVideoAndClosesOnATouchOutside)
{
    struct Owner : SelectContentLayerDelegate {
        void onContentLayerShareImage() override { calls.push_back("image"); }
        void onContentLayerShareVideo() override { calls.push_back("video"); }
        void onCloseSelectChannel() override { calls.push_back("close"); }
        std::vector<std::string> calls;
    } owner;
    Scene* scene = runScene();
    SelectContentLayer* chooser = SelectContentLayer::create();
    ASSERT_NE(chooser, nullptr);
    chooser->setDelegate(&owner);
    scene->addChild(chooser);
    frames(15);
    chooser->onShareVideo(nullptr);
    frames(15);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"video"});
    EXPECT_EQ(chooser->getParent(), scene);
    EXPECT_FLOAT_EQ(chooser->getPanel()->getScale(), 0.3f);
    chooser->removeFromParentAndCleanup(true);

    SelectContentLayer* second = SelectContentLayer::create();
    RefPtr<SelectContentLayer> held(second); // it removes itself: read it afterwards
    second->setDelegate(&owner);
    scene->addChild(second);
    frames(15);
    tapAt(Point(5, 5));
    frames(15);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"video", "close"}));
    EXPECT_EQ(held->getParent(), nullptr);
}

} // namespace
