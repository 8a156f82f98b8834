/*
 * Covers the smaller popups, from the loading screen to the debug menu, by putting one in a scene,
 * stepping time and reading its labels, its reports and the singletons it changes. Results come
 * back by different routes: a callback, a delegate that the fixture implements, or a target with a
 * member selector. Most popups only report a press and stay open, so the test plays the host and
 * calls the show-out itself. Tests that swap global state, such as the resource root or the main
 * layer factory, put it back at their end because later tests share it.
 */
#include "screens_support.h"

#include "screens/main/ChannelPackNode.h"
#include "screens/main/ChannelsLayerDelegate.h"
#include "screens/main/MainScene.h"
#include "screens/popups/CardUnlockLayer.h"
#include "screens/popups/DebugMenuLayer.h"
#include "screens/popups/FunctionLayer.h"
#include "screens/popups/FunctionLayerDelegate.h"
#include "screens/popups/LoadingScene.h"
#include "screens/popups/RandCardLayer.h"
#include "screens/popups/UnlockCardPrompt.h"

#include "game/MetaData.h"
#include "ui/QMButton.h"
#include "ui/touch_recorder.h"
#include "framework/QMShare.h"

#include "engine/base/Array.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Scale9Sprite.h"

#include <gmock/gmock.h>

#include <set>

using namespace engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class Popups : public screenstest::ScreensTest {};

// --- loading scene ---

TEST_F(Popups, LoadingSceneCountsItsDotsAndRunsTheCompletionOnThe21stFrame)
{
    int completions = 0;
    LoadingScene* loading = LoadingScene::create([&] { ++completions; });
    ASSERT_NE(loading, nullptr);
    director()->runWithScene(loading);
    frames(1); // entered; the first refresh comes with the next frame

    std::vector<std::string> texts;
    // One refresh per frame, twenty in all. Indices 0 to 4 show the bare text, index 5 has one
    // dot, 10 has two and 19 has three; the completion waits for refresh 21.
    for (int i = 0; i < 20; ++i) {
        frames(1);
        texts.push_back(loading->getLabel()->getString());
    }
    EXPECT_EQ(completions, 0);
    // The set shrinks to one element only if the first five texts are equal, so this one
    // comparison covers them all.
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.begin() + 5), std::set<std::string>{"正在载入"});
    EXPECT_EQ(texts[5], "正在载入.");
    EXPECT_EQ(texts[10], "正在载入..");
    EXPECT_EQ(texts[19], "正在载入...");
    frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(loading->getLabel()->getString(), "正在载入...") << "the last frame keeps its text";
    // The counter is shared by all loading scenes, and -1 marks it as stopped. The 30 frames after
    // this must not run the completion again.
    EXPECT_EQ(LoadingScene::sharedCounter(), -1);
    frames(30);
    EXPECT_EQ(completions, 1);
}

TEST_F(Popups, LoadingSceneLeftMidwayDoesNotShortenTheNextOne)
{
    director()->runWithScene(LoadingScene::create(nullptr));
    // One frame enters the scene and seven refresh it, so the text already has its first dot. A
    // shared counter that simply ran on would give the next scene that dot and an early finish.
    frames(8); // left with the counter mid-way
    int completions = 0;
    director()->replaceScene(LoadingScene::create([&] { ++completions; }));
    // One frame swaps the scene in and the other brings its first refresh. The 19 below make 20,
    // and the completion comes with the 21st, as for a scene that starts fresh.
    frames(2);
    auto* next = static_cast<LoadingScene*>(director()->getRunningScene());
    EXPECT_EQ(next->getLabel()->getString(), "正在载入");
    frames(19);
    EXPECT_EQ(completions, 0);
    frames(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(Popups, LoadingSceneWithoutCompletionJustStops)
{
    director()->runWithScene(LoadingScene::create(nullptr));
    // Runs well past the 21st refresh, where the missing completion has to be skipped and the
    // counter still has to stop.
    frames(40);
    EXPECT_EQ(LoadingScene::sharedCounter(), -1);
}

// --- function panel ---

class FunctionPanel : public Popups, public FunctionLayerDelegate {
protected:
    void SetUp() override
    {
        Popups::SetUp();
        Scene* scene = runScene();
        panel = FunctionLayer::create();
        ASSERT_NE(panel, nullptr);
        panel->setDelegate(this);
        scene->addChild(panel);
        // The tests tap the panel's buttons, so touches are turned on in the completion, and the
        // second that follows has to outlast the show-in.
        panel->runShowIn(0, [this] {
            shown = true;
            panel->setTouchEnabled(true);
        });
        seconds(1);
    }
    void functionLayerReturn(FunctionLayer* layer) override { returns.push_back(layer); }
    // Each tag is used twice, for a holder in the panel and for the button inside it. The holder
    // must exist, so do not ask for kRateTag here; a child that is no QMButton comes back as null.
    QMButton* button(int tag) const
    {
        return dynamic_cast<QMButton*>(panel->getChildByTag(tag)->getChildByTag(tag));
    }

    FunctionLayer* panel = nullptr;
    bool shown = false;
    std::vector<FunctionLayer*> returns;
};

TEST_F(FunctionPanel, ShowsTwoButtonsAndReturnsThroughTheListener)
{
    EXPECT_TRUE(shown);
    // The panel is the share delegate before any button has been pressed.
    EXPECT_EQ(QMShare::shared()->getshareDelegate(), panel);
    Size win = director()->getWinSize();
    // The buttons stand at a quarter and three quarters of a centred strip of width b. In a window
    // 1280 wide b is 1080 and the margin 100, which puts them at 100 + 270 = 370 and 100 + 810 =
    // 910.
    const float b = win.width * 1080 / 1280;
    EXPECT_FLOAT_EQ(button(FunctionLayer::kRecommendTag)->getPosition().x, (win.width - b) / 2 + 0.25f * b);
    EXPECT_FLOAT_EQ(button(FunctionLayer::kFeedbackTag)->getPosition().x, (win.width - b) / 2 + 0.75f * b);
    EXPECT_EQ(panel->getChildByTag(FunctionLayer::kRateTag), nullptr);

    tapNode(panel->getReturnButton());
    EXPECT_THAT(returns, ElementsAre(panel));
}

TEST_F(FunctionPanel, RecommendSharesTheQrCodeToAChatAndTellsTheOutcome)
{
    tapNode(button(FunctionLayer::kRecommendTag));
    auto shares = fake.invokes("QMShareShareImage");
    ASSERT_EQ(shares.size(), 1u);
    // The request is one string: the target, the separator ### and an absolute path. The 0 asks
    // for a chat, where the mission list sends 1 for the timeline.
    EXPECT_THAT(shares[0], HasSubstr("0###/"));
    EXPECT_THAT(shares[0], HasSubstr("res/image/share_qrcode.png"));
    EXPECT_TRUE(QMShare::shared()->hasPendingCompletion());

    // Success enters at QMShare and has to come out as the panel's message box; failure and cancel
    // below are called on the panel itself.
    QMShare::shared()->onShareSuccess(); // the dispatcher's road
    ASSERT_EQ(getMessageBoxHistory().size(), 1u);
    EXPECT_EQ(getMessageBoxHistory()[0].title, "分享成功");
    EXPECT_EQ(getMessageBoxHistory()[0].text, "已经分享到微信会话");

    panel->onCommShareFail();
    EXPECT_EQ(getMessageBoxHistory().back().text, "分享失败，请再次尝试");
    panel->onCommShareCancel();
    // Cancelling is silent: the two boxes are those of the success and the failure.
    EXPECT_EQ(getMessageBoxHistory().size(), 2u);
}

TEST_F(FunctionPanel, ShowOutHidesThePanelWithItsTouchesOff)
{
    bool gone = false;
    panel->runShowOut(0, [&] { gone = true; });
    // Touches are off as soon as the call returns, before any frame has run, so the panel cannot
    // be tapped while it leaves.
    EXPECT_FALSE(panel->getReturnButton()->isTouchEnabled());
    seconds(1);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(panel->isVisible());
}

// --- unlock popups ---

TEST_F(Popups, CardUnlockLayerNamesThePriceAndTheBalanceAndReportsItsButtons)
{
    // Set before the layer is created, because the balance text is read straight after that.
    Player::shared()->setPills(42);
    Scene* scene = runScene();
    CardUnlockLayer* layer = CardUnlockLayer::create(300);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getPriceLabel()->getString(), "解锁此题卡需要300个药丸");
    EXPECT_EQ(layer->getBalanceLabel()->getString(), "你目前有42个药丸子");
    // Without an argument the price is 250.
    EXPECT_THAT(CardUnlockLayer::create()->getPriceLabel()->getString(), HasSubstr("250"));

    std::vector<CardUnlockLayer::EventType> events;
    layer->setEventFunction([&](CardUnlockLayer*, CardUnlockLayer::EventType event) { events.push_back(event); });
    scene->addChild(layer);
    bool shown = false;
    layer->showIn([&] { shown = true; });
    seconds(0.5f);
    EXPECT_TRUE(shown);
    // The menu is found by its type among the box's children; if there were several, the last
    // would win.
    Menu* menu = nullptr;
    for (Ref* child : *layer->getBox()->getChildren())
        if (auto* m = dynamic_cast<Menu*>(child))
            menu = m;
    ASSERT_NE(menu, nullptr);
    // Tag 1 closes and tag 2 confirms. The second tap still gets through, so a press only reports,
    // and hiding the layer is left to the listener.
    tapNode(menu->getChildByTag(1));
    tapNode(menu->getChildByTag(2));
    EXPECT_THAT(events, ElementsAre(CardUnlockLayer::Close, CardUnlockLayer::Confirm));

    bool hidden = false;
    layer->showOut([&] { hidden = true; });
    seconds(0.5f);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(layer->isVisible());
}

// A callback selector has to be a member of a Ref, so the counters live in a Ref subclass. The
// test keeps the object on its stack, so the prompt must be finished with it before the test
// returns.
class PromptTargets : public Ref {
public:
    void confirm() { ++confirms; }
    void close() { ++closes; }
    int confirms = 0;
    int closes = 0;
};

struct PromptCase {
    const char* name;
    bool share;
    // The tags expected in the button row, in child order. The test taps the last one, so that has
    // to be the button that confirms.
    std::vector<int> buttons;
    const char* firstLine;

    // Makes a failure name the case; without it gtest would print the bytes of the struct.
    friend void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }
};

class UnlockPrompt : public Popups, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(UnlockPrompt, ShowsItsTextWithButtonsAndBlocksTouchesBelow)
{
    Scene* scene = runScene();
    auto* below = uitest::TouchRecorder::create(10);
    scene->addChild(below);
    PromptTargets targets;
    UnlockCardPrompt* prompt = UnlockCardPrompt::create();
    // Kept so that its parent can still be read once it has removed itself.
    const engine::RefPtr<UnlockCardPrompt> keep(prompt);
    // The choice of text also decides which buttons the row gets, so it is made before the prompt
    // joins the scene, as are the targets and selectors.
    prompt->setShowsShareText(GetParam().share);
    prompt->setConfirmTarget(&targets);
    prompt->setConfirmSelector(static_cast<SEL_CallFunc>(&PromptTargets::confirm));
    prompt->setCloseTatget(&targets);
    prompt->setCloseSelector(static_cast<SEL_CallFunc>(&PromptTargets::close));
    scene->addChild(prompt);
    seconds(0.5f);
    EXPECT_EQ(prompt->getTag(), 100);
    EXPECT_THAT(prompt->getLabel()->getString(), HasSubstr(GetParam().firstLine));

    std::vector<int> tags;
    for (Ref* child : *prompt->getButtonRow()->getChildren())
        tags.push_back(static_cast<Node*>(child)->getTag());
    EXPECT_EQ(tags, GetParam().buttons);

    // The tap lands close to the screen's corner, and the recorder must not even see it begin.
    input::injectTap(1, 20, 20);
    frames(1);
    EXPECT_TRUE(below->log.empty()) << "the prompt claims every touch";

    tapNode(prompt->getButtonRow()->getChildByTag(GetParam().buttons.back()));
    // Yes in one case and Ok in the other: both count as confirming, and neither may call the
    // close selector as well.
    EXPECT_EQ(targets.confirms, 1);
    EXPECT_EQ(targets.closes, 0);
    seconds(0.5f);
    EXPECT_EQ(prompt->getParent(), nullptr) << "removed once it has shown out";
}

// The case names become part of the test names, where gtest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnlockPrompt,
    ::testing::Values(PromptCase{"ShareText", true, {kUnlockPromptNo, kUnlockPromptYes}, "30个词完全不够？"},
                      PromptCase{"UnlockedText", false, {kUnlockPromptOk}, "干得好！"}),
    [](const ::testing::TestParamInfo<PromptCase>& testCase) { return std::string(testCase.param.name); });

// --- random deck reveal ---

class RandomReveal : public Popups, public ChannelsLayerDelegate {
protected:
    void onChannelsPackClicked(ChannelPackNode* pack) override { clicked.push_back(pack); }
    std::vector<ChannelPackNode*> clicked;
};

TEST_F(RandomReveal, ShowsFourDecksHalfASecondApartAndKeepsTheLast)
{
    // The reveal takes its decks from this table; were it empty, the checks below would fail for
    // another reason.
    ASSERT_FALSE(MetaData::shared()->getChannelNameByIndex().empty());
    Scene* scene = runScene();
    RandCardLayer* reveal = RandCardLayer::create();
    reveal->setDelegate(this);
    scene->addChild(reveal);
    EXPECT_EQ(reveal->getShownCard(), nullptr);
    std::vector<ChannelPackNode*> shown;
    // Each sample is taken half a second and one extra frame after the last, so rounding in the
    // frame time cannot place it ahead of its step. Samples 0 to 3 see the four decks, and the
    // fifth step brings no new one.
    for (int i = 0; i < 5; ++i) {
        seconds(0.5f);
        frames(1);
        shown.push_back(reveal->getShownCard());
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(shown[static_cast<std::size_t>(i)], nullptr) << "deck " << i;
    // Compares the nodes themselves: the fourth deck is left in place, not built again.
    EXPECT_EQ(shown[4], shown[3]) << "the fourth deck stays";
    EXPECT_EQ(reveal->getStep(), 5);

    reveal->onChannelPackClicked(reveal->getShownCard());
    EXPECT_THAT(clicked, ElementsAre(reveal->getShownCard()));
}

TEST_F(RandomReveal, WithAnEmptyTableShowsNoDeck)
{
    // The old root is kept so that it can be put back. MetaData is destroyed after each change of
    // root, because an instance that already exists would keep the table it has read.
    const std::string root = FileUtils::getInstance()->getResourceRoot();
    FileUtils::getInstance()->setResourceRoot(uitest::tempDir("no_tables"));
    MetaData::destroyInstance();
    ASSERT_TRUE(MetaData::shared()->getChannelNameByIndex().empty());
    Scene* scene = runScene();
    RandCardLayer* reveal = RandCardLayer::create();
    scene->addChild(reveal);
    // Longer than the 2.5 s that five steps take, so the whole run passes without a deck.
    seconds(3);
    EXPECT_EQ(reveal->getShownCard(), nullptr);
    FileUtils::getInstance()->setResourceRoot(root);
    MetaData::destroyInstance();
}

// --- debug menu ---

TEST_F(Popups, DebugMenuAddsPillsAndGoesBackToTheMainScreen)
{
    Scene* scene = runScene();
    DebugMenuLayer* debug = DebugMenuLayer::create();
    scene->addChild(debug);
    frames(1);
    const int before = Player::shared()->getPills();
    auto* pills = static_cast<ControlButton*>(debug->getChildByTag(DebugMenuLayer::kPillsTag));
    debug->onClick(pills, Control::TouchUpInside);
    // Measured against the balance before the click, so the starting number of pills does not
    // matter.
    EXPECT_EQ(Player::shared()->getPills(), before + 1500);

    debug->onClick(debug->getChildByTag(DebugMenuLayer::kUploadTag), Control::TouchUpInside);
    EXPECT_EQ(director()->getRunningScene(), scene);

    // A plain layer takes the place of the real main layer, so that only the change of scene is
    // tested. The cast just satisfies the factory's return type: the object is no MainLayer, and
    // nothing here may use it as one.
    MainScene::setMainLayerFactory([](Scene* s) {
        Layer* layer = Layer::create();
        s->addChild(layer);
        return reinterpret_cast<MainLayer*>(layer);
    });
    debug->onClick(debug->getBackButton(), Control::TouchUpInside);
    frames(2);
    EXPECT_NE(dynamic_cast<MainScene*>(director()->getRunningScene()), nullptr);
    // The factory is global, so it is cleared for the tests that follow.
    MainScene::setMainLayerFactory(nullptr);
}

} // namespace
