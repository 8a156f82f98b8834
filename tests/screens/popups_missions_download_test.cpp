/*
 * Tests the mission list and the popups around deck downloads: the offer, the progress and the
 * failure. Mission counters live in the MissionManager singleton and pills in Player, so those
 * tests change a counter or press a button, step a frame and then compare the row and the balance.
 * An offer travels from the reply's JSON through readOffer, which drops malformed members, to
 * showOffer, which lays out the popup. The download popups show what the host hands them and
 * report presses as events; the host decides what follows.
 */
#include "screens_support.h"

#include "screens/popups/DownloadProgesssLayer.h"
#include "screens/popups/MissionListLayer.h"
#include "screens/popups/PackUpdateErrorLayer.h"
#include "screens/popups/PackUpdateLayer.h"

#include "game/MissionManager.h"
#include "video/NKSystemVideoPlayer.h"
#include "framework/QMShare.h"

#include "engine/base/Array.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Scale9Sprite.h"

#include <gmock/gmock.h>

using namespace engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// --- missions ---

class Missions : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        // The manager is dropped before and after each test, so counters held in memory by one
        // test do not reach another.
        MissionManager::destroyInstance();
    }
    void TearDown() override
    {
        MissionManager::destroyInstance();
        ScreensTest::TearDown();
    }
    // Two overloads share this name: this one opens the popup and waits until it is at rest, while
    // the one with a row asks whether that mission is still to be done.
    MissionListLayer* open()
    {
        Scene* scene = runScene();
        MissionListLayer* popup = MissionListLayer::create();
        popup->setEventFunction([this](Ref*, MissionListLayer::EventType event) { events.push_back(event); });
        scene->addChild(popup);
        popup->showIn(nullptr);
        seconds(1.1f);
        return popup;
    }
    // A negative row stands for the close button. The frame afterwards lets the rows catch up with
    // whatever the press changed.
    void press(MissionListLayer* popup, int row)
    {
        popup->onClick(row < 0 ? popup->getCloseButton() : popup->getGoButton(row), Control::TouchUpInside);
        frames(1);
    }
    // Both signs have to agree, so a row that shows its button together with the finished mark, or
    // neither of them, does not count as open.
    bool open(MissionListLayer* popup, int row) const
    {
        return popup->getGoButton(row)->isVisible() && !popup->getFinishedMark(row)->isVisible();
    }

    std::vector<MissionListLayer::EventType> events;
};

TEST_F(Missions, RowsShowGoUntilTheirCountersSayDone)
{
    MissionManager* missions = MissionManager::getInstance();
    MissionListLayer* popup = open();
    EXPECT_EQ(popup->getRewardLabel(0)->getString(), "+50");
    EXPECT_EQ(popup->getRewardLabel(2)->getString(), "+20");
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(open(popup, row)) << row;
    // Row 1, the praise mission, follows the player's review switch, so either setting passes as
    // long as the two agree.
    EXPECT_EQ(popup->getRow(1)->isVisible(), Player::shared()->getReviewSwitch());

    // One video finishes row 0. Row 2 needs ten recommendations, so nine leave it open and the one
    // added below finishes it.
    missions->addTutorialVideoNum(1);
    missions->addRemondedNum(9);
    frames(1);
    EXPECT_FALSE(open(popup, 0));
    EXPECT_TRUE(open(popup, 2)) << "nine recommendations: one more to go";
    missions->addRemondedNum(1);
    frames(1);
    EXPECT_FALSE(open(popup, 2));
    Size win = director()->getWinSize();
    EXPECT_EQ(popup->getContent()->getPosition(), Point(win.width / 2, win.height / 2));
}

TEST_F(Missions, PraiseGivesThirtyPillsOnce)
{
    MissionListLayer* popup = open();
    const int before = Player::shared()->getPills();
    press(popup, 1);
    EXPECT_EQ(Player::shared()->getPills(), before + 30);
    EXPECT_FALSE(open(popup, 1));
    // Calls past the button, which is gone by now, so the guard against a second reward cannot lie
    // in the button alone.
    popup->praise();
    EXPECT_EQ(Player::shared()->getPills(), before + 30);
    EXPECT_TRUE(logged("mission_praise"));
}

TEST_F(Missions, TenRecommendationsADayEarnPillsAndLaterOnesOnlyTheMessage)
{
    MissionListLayer* popup = open();
    press(popup, 2);
    auto shares = fake.invokes("QMShareShareImage");
    ASSERT_EQ(shares.size(), 1u);
    // The 1 asks for the timeline, where the function panel sends 0 for a chat. The same press
    // makes the popup the share delegate.
    EXPECT_THAT(shares[0], HasSubstr("1###/"));
    EXPECT_THAT(shares[0], HasSubstr("res/image/share_qrcode.png"));
    EXPECT_EQ(QMShare::shared()->getshareDelegate(), popup);

    const int before = Player::shared()->getPills();
    // Eleven successes in a row go straight to the popup. The first ten pay 20 pills each, 200 in
    // all, and bring the counter to 10. The eleventh pays nothing and does not count, so boxes[9]
    // holds the last reward and boxes[10] the plain message.
    for (int i = 0; i < 11; ++i)
        popup->onCommShareSuccess();
    EXPECT_EQ(Player::shared()->getPills(), before + 200);
    EXPECT_EQ(MissionManager::getInstance()->getRemondedNum(), 10);
    const auto& boxes = getMessageBoxHistory();
    ASSERT_EQ(boxes.size(), 11u);
    EXPECT_EQ(boxes[9].text, "分享奖励药丸20！");
    EXPECT_EQ(boxes[10].text, "已经分享到微信朋友圈");
    EXPECT_EQ(boxes[10].title, "分享成功");

    popup->onCommShareFail();
    popup->onCommShareCancel();
    // Failure and cancel are both silent here, whereas the function panel shows a box for a
    // failure.
    EXPECT_EQ(getMessageBoxHistory().size(), 11u);
    frames(1);
    EXPECT_FALSE(open(popup, 2));
}

TEST_F(Missions, TutorialVideoPlaysInThePhonesPlayerAndCloseReportsTheHost)
{
    MissionListLayer* popup = open();
    const int before = Player::shared()->getPills();
    press(popup, 0);
    auto plays = fake.calls(NKSystemVideoPlayer::kJavaClass, "playLocalVideo");
    ASSERT_EQ(plays.size(), 1u);
    // Starting the video does not finish the mission: the counter stays at 0 and no pills arrive.
    EXPECT_EQ(MissionManager::getInstance()->getTutorialVideoNum(), 0);
    EXPECT_EQ(Player::shared()->getPills(), before) << "the main screen gives the reward, not the popup";

    press(popup, -1);
    EXPECT_THAT(events, ElementsAre(MissionListLayer::Close));
    bool gone = false;
    popup->showOut([&] { gone = true; });
    seconds(0.6f);
    EXPECT_TRUE(gone);
    // The popup leaves downwards, from the window's centre to below the bottom edge.
    EXPECT_LT(popup->getContent()->getPositionY(), 0);
}

TEST_F(Missions, APopupThatGoesStopsListeningToShares)
{
    MissionListLayer* popup = open();
    press(popup, 2);
    ASSERT_EQ(QMShare::shared()->getshareDelegate(), popup);
    // QMShare outlives the popup, so a delegate left behind would have share results delivered to
    // an object that is gone.
    popup->removeFromParent();
    frames(1);
    EXPECT_EQ(QMShare::shared()->getshareDelegate(), nullptr);
}

// --- the version reply's offer ---

struct OfferCase {
    const char* name;
    const char* reply;
    std::string size;
    // Each expected deck is written as name@url, so one string compares both members.
    std::vector<std::string> decks;

    friend void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }
};

class OfferReading : public ::testing::TestWithParam<OfferCase> {};

TEST_P(OfferReading, TakesOnlyWellFormedMembers)
{
    rapidjson::Document reply;
    reply.Parse(GetParam().reply);
    // Every reply must be valid JSON. The bad cases are wrong in their shape, not in their syntax,
    // because readOffer gets a document that is already parsed.
    ASSERT_FALSE(reply.HasParseError());
    PackUpdateLayer::Offer offer = PackUpdateLayer::readOffer(reply);
    EXPECT_EQ(offer.size, GetParam().size);
    std::vector<std::string> names;
    for (const auto& deck : offer.decks)
        names.push_back(deck.name + "@" + deck.url);
    EXPECT_EQ(names, GetParam().decks);
}

// A bad member never spoils the rest of the offer. In BadEntriesSkipped the five entries lack a
// url, lack a name, have a number as name, are a bare number and are complete, so only b@v is
// left. A size that is not a string becomes empty, and one with percent signs comes through
// unchanged, so it must not be used as a format string. A reply that is not an object gives an
// empty offer.
INSTANTIATE_TEST_SUITE_P(
    Replies, OfferReading,
    ::testing::Values(
        OfferCase{"Complete", R"({"size":"2.5MB","new_cards":[{"name":"a","url":"http://x/a.png"}]})", "2.5MB",
                  {"a@http://x/a.png"}},
        OfferCase{"NoCards", R"({"size":"1MB"})", "1MB", {}},
        OfferCase{"MistypedSizeIsEmpty", R"({"size":12,"new_cards":[]})", "", {}},
        OfferCase{"FormatTextStaysText", R"({"size":"%s%n%d"})", "%s%n%d", {}},
        OfferCase{"BadEntriesSkipped",
                  R"({"new_cards":[{"name":"a"},{"url":"u"},{"name":1,"url":"u"},7,{"name":"b","url":"v"}]})", "",
                  {"b@v"}},
        OfferCase{"CardsNotAnArray", R"({"new_cards":{"name":"a","url":"u"}})", "", {}},
        OfferCase{"NotAnObject", R"([1,2])", "", {}}),
    [](const ::testing::TestParamInfo<OfferCase>& testCase) { return std::string(testCase.param.name); });

// --- download popups ---

class Downloads : public screenstest::ScreensTest {
protected:
    // Hands the popup back with its own type, so creating and adding it fit in one expression.
    template <class Popup>
    Popup* add(Popup* popup)
    {
        scene->addChild(popup);
        return popup;
    }
    void SetUp() override
    {
        ScreensTest::SetUp();
        scene = runScene();
    }
    Scene* scene = nullptr;
};

// Builds n decks named deck0, deck1 and so on. Their picture links point at the local machine, so
// the tests need no outside server.
PackUpdateLayer::Offer offerOf(int n)
{
    PackUpdateLayer::Offer offer{"3MB", {}};
    for (int i = 0; i < n; ++i)
        offer.decks.push_back({"deck" + std::to_string(i), "http://127.0.0.1:1/" + std::to_string(i) + ".png"});
    return offer;
}

TEST_F(Downloads, OfferOnWifiShowsTheStripAndOtherwiseTheShortNotice)
{
    PackUpdateLayer* offer = add(PackUpdateLayer::create());
    offer->showOffer(offerOf(3), true);
    EXPECT_EQ(offer->getTextLabel()->getString(), "好消息!又有好玩的题卡包了(3MB)\n");
    EXPECT_TRUE(offer->getStrip()->isVisible());
    EXPECT_TRUE(offer->getLargeBackground()->isVisible());
    // Three nodes for each of the three decks.
    EXPECT_EQ(offer->getStrip()->getContainer()->getChildrenCount(), 9u);
    EXPECT_TRUE(offer->getStrip()->isTouchEnabled());
    EXPECT_EQ(offer->getUpdateButton()->getPositionY(), -180);

    // The same popup gets a second offer, now without Wi-Fi. The nine nodes of the first must be
    // removed, not merely hidden with the strip, and the buttons move to suit the smaller
    // background.
    offer->showOffer(offerOf(3), false);
    EXPECT_FALSE(offer->getStrip()->isVisible());
    EXPECT_TRUE(offer->getSmallBackground()->isVisible());
    EXPECT_EQ(offer->getStrip()->getContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(offer->getUpdateButton()->getPositionY(), -80);
    EXPECT_EQ(offer->getCloseButton()->getPosition(), Point(360, 110));
}

TEST_F(Downloads, OfferStripLaysOutByStepsAndTakesTouchesFromTwoDecks)
{
    PackUpdateLayer* offer = add(PackUpdateLayer::create());
    offer->showOffer(offerOf(1), true);
    // With a single deck there is nothing to scroll to, so the strip leaves touches alone; with
    // three, in the test above, it takes them.
    EXPECT_FALSE(offer->getStrip()->isTouchEnabled());
    // An offer without decks also has to clear away the deck shown before it.
    offer->showOffer(offerOf(0), true);
    EXPECT_EQ(offer->getStrip()->getContainer()->getChildrenCount(), 0u);

    offer->showOffer(offerOf(9), true); // step 80: the first box starts left of the strip
    auto* first = static_cast<Node*>(offer->getStrip()->getContainer()->getChildren()->objectAtIndex(0));
    // The x is the step less 82, so nine decks put the first box at -2; a position slightly below
    // zero is accepted.
    EXPECT_EQ(first->getPosition(), Point(80 - 82, 10));
}

TEST_F(Downloads, OfferButtonsReportCloseAndUpdate)
{
    PackUpdateLayer* offer = add(PackUpdateLayer::create());
    std::vector<PackUpdateLayer::EventType> events;
    offer->setEventFunction([&](Ref*, PackUpdateLayer::EventType event) { events.push_back(event); });
    offer->onClick(offer->getCloseButton(), Control::TouchUpInside);
    offer->onClick(offer->getUpdateButton(), Control::TouchUpInside);
    EXPECT_THAT(events, ElementsAre(PackUpdateLayer::Close, PackUpdateLayer::Update));
    EXPECT_TRUE(logged("update_card_click_update"));
    // The popup claims each touch so that nothing beneath it reacts. The null argument shows that
    // the answer does not depend on where the touch is.
    EXPECT_TRUE(offer->onTouchBegan(nullptr));
}

TEST_F(Downloads, ProgressShowsOnlyItsVeilUntilTheHostWrites)
{
    DownloadProgesssLayer* progress = add(DownloadProgesssLayer::create());
    std::vector<DownloadProgesssLayer::EventType> events;
    progress->setEventFunction([&](Ref*, DownloadProgesssLayer::EventType event) { events.push_back(event); });
    bool shown = false;
    progress->showIn([&] { shown = true; });
    seconds(0.4f);
    EXPECT_TRUE(shown);
    // The show-in has ended and its completion has run, yet the content stays hidden until the
    // host sets a percentage.
    EXPECT_FALSE(progress->getContent()->isVisible());

    progress->setPercent(40);
    frames(1);
    EXPECT_TRUE(progress->getContent()->isVisible());
    EXPECT_EQ(progress->percent(), 40);
    progress->setText("题卡更新中...40%");
    EXPECT_EQ(progress->getTextLabel()->getString(), "题卡更新中...40%");

    progress->onClick(progress->getCloseButton(), Control::TouchUpInside);
    EXPECT_THAT(events, ElementsAre(DownloadProgesssLayer::Close));
    // The host can take the close button away, for a stage that must not be interrupted.
    progress->hideCloseButton();
    EXPECT_FALSE(progress->getCloseButton()->isVisible());
    // A priority given to the layer has to reach its close button too, or the two would no longer
    // be in step.
    progress->setTouchPriority(-200);
    EXPECT_EQ(progress->getCloseButton()->getTouchPriority(), -200);
}

TEST_F(Downloads, ErrorOffersRetryLaterAndRetry)
{
    PackUpdateErrorLayer* error = add(PackUpdateErrorLayer::create());
    std::vector<PackUpdateErrorLayer::EventType> events;
    error->setEventFunction([&](Ref*, PackUpdateErrorLayer::EventType event) { events.push_back(event); });
    error->showIn(nullptr);
    // Both popup calls take time to play out, so the buttons are tapped only after the show-in has
    // finished.
    seconds(0.6f);
    tapNode(error->getMenu()->getChildByTag(PackUpdateErrorLayer::kRetryLaterTag));
    // Retry still answers after the other button was pressed, so neither press closes the popup;
    // the host does that through showOut.
    tapNode(error->getMenu()->getChildByTag(PackUpdateErrorLayer::kRetryTag));
    EXPECT_THAT(events, ElementsAre(PackUpdateErrorLayer::RetryLater, PackUpdateErrorLayer::Retry));
    bool gone = false;
    error->showOut([&] { gone = true; });
    seconds(0.6f);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(error->getContent()->isVisible());
}

} // namespace
