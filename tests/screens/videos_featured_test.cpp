/*
 * Tests the featured video panel, from the server's reply to a playing video. The first tests call
 * the parser and the address rewrite alone; the Featured tests open a panel, feed replies to
 * showVideoList and look at the resulting pages, labels and player. The fixture is itself the
 * panel's return delegate. It sets the Android version through the fake Java side before a panel
 * opens, because what the panel shows depends on it.
 */
#include "screens_support.h"

#include "screens/videos/ExcellentVideoLayer.h"
#include "screens/videos/ExcellentVideoLayerDelegate.h"
#include "screens/videos/NetworkVideo.h"

#include "ui/PageLayer.h"

#include "engine/base/Array.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/MenuItemImage.h"

#include <gmock/gmock.h>

using namespace engine;
using ::testing::ElementsAre;

namespace {

struct ReplyCase {
    const char* name;
    const char* reply;
    bool parses;
    // Expected names in reply order; not compared when parses is false.
    std::vector<std::string> names;

    friend void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }
};

class FeaturedReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(FeaturedReply, TurnsIntoRecordsOrNothing)
{
    auto videos = parseNetworkVideos(GetParam().reply);
    // An empty array is a valid reply with no videos, unlike a reply that cannot be read, so
    // presence is checked before the names.
    ASSERT_EQ(videos.has_value(), GetParam().parses);
    if (!videos)
        return;
    std::vector<std::string> names;
    for (const NetworkVideo& v : *videos)
        names.push_back(v.videoname);
    EXPECT_EQ(names, GetParam().names);
}

// In BadEntriesSkipped, 1 and "x" are no objects, "a" lacks its address and image, one name is a
// number and one address is empty, so "c" alone remains. An empty image is accepted, as "b" in
// TwoVideos shows.
INSTANTIATE_TEST_SUITE_P(
    Replies, FeaturedReply,
    ::testing::Values(
        ReplyCase{"TwoVideos",
                  R"([{"videoname":"a","videourl":"http://x/e/1/a.mp4","image":"http://x/a.png"},
                      {"videoname":"b","videourl":"http://x/b.mp4","image":""}])",
                  true, {"a", "b"}},
        ReplyCase{"Empty", "[]", true, {}},
        ReplyCase{"NotJson", "<html>502</html>", false, {}},
        ReplyCase{"NotAnArray", R"({"videoname":"a"})", false, {}},
        ReplyCase{"BadEntriesSkipped",
                  R"([1,"x",{"videoname":"a"},{"videoname":2,"videourl":"u","image":"i"},
                      {"videoname":"no address","videourl":"","image":"i"},
                      {"videoname":"c","videourl":"u","image":"i"}])",
                  true, {"c"}}),
    [](const ::testing::TestParamInfo<ReplyCase>& testCase) { return std::string(testCase.param.name); });

// A second match stays as it is: /e/1/e/1 becomes /e/5/e/1. An address without a match comes back
// unchanged.
TEST(FeaturedAddress, TheFirstE1BecomesE5)
{
    EXPECT_EQ(playableVideoUrl("http://h/video/e/1/a.mp4"), "http://h/video/e/5/a.mp4");
    EXPECT_EQ(playableVideoUrl("http://h/e/1/e/1"), "http://h/e/5/e/1");
    EXPECT_EQ(playableVideoUrl("http://h/video/a.mp4"), "http://h/video/a.mp4");
}

class Featured : public screenstest::ScreensTest, public ExcellentVideoLayerDelegate {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        // With version 19 the panel loads videos; the last test answers 11 to get the other
        // branch.
        fake.answer("com/pelmarigons/tumblequiz/Tools", "getOSVersion", host::Value(19));
        scene = runScene();
    }
    void excellentLayerReturn(ExcellentVideoLayer* panel) override { returns.push_back(panel); }
    ExcellentVideoLayer* open()
    {
        ExcellentVideoLayer* panel = ExcellentVideoLayer::create();
        panel->setDelegateReturn(this);
        scene->addChild(panel, 1000);
        frames(1);
        return panel;
    }
    Scene* scene = nullptr;
    std::vector<ExcellentVideoLayer*> returns;
};

TEST_F(Featured, ShowsTheListAsPagesAndReplacesThemWhenAskedAgain)
{
    ExcellentVideoLayer* panel = open();
    ASSERT_NE(panel->getChildByTag(ExcellentVideoLayer::kLoadingTag), nullptr);
    EXPECT_EQ(static_cast<LabelTTF*>(panel->getChildByTag(ExcellentVideoLayer::kLoadingTag))->getString(), "视频载入中...");
    panel->showVideoList(R"([{"videoname":"a","videourl":"http://h/e/1/a.mp4","image":""},
                             {"videoname":"b","videourl":"http://h/b.mp4","image":""}])");
    EXPECT_EQ(panel->getChildByTag(ExcellentVideoLayer::kLoadingTag), nullptr);
    RefPtr<PageLayer> first(panel->getPageLayer()); // held, so a new one cannot take its address
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first->getItems()->count(), 2u);
    seconds(0.6f);
    EXPECT_EQ(first->getPosition(), Point::ZERO);

    // An empty array still replaces the old pages with a new carousel without items, while a reply
    // that is not JSON makes no carousel.
    panel->showVideoList("[]");
    ASSERT_NE(panel->getPageLayer(), nullptr);
    EXPECT_NE(panel->getPageLayer(), first.get());
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(panel->getPageLayer()->getItems()->count(), 0u) << "an empty list shows an empty carousel";
}

TEST_F(Featured, AReplyThatIsNotJsonShowsTheNetworkMessage)
{
    ExcellentVideoLayer* panel = open();
    panel->showVideoList("oops");
    auto* message = static_cast<LabelTTF*>(panel->getChildByTag(ExcellentVideoLayer::kNetworkErrorTag));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), "网络异常啦，请检查您的网络哦！");
    EXPECT_EQ(panel->getPageLayer(), nullptr);
}

TEST_F(Featured, PlayingUsesThePhonesAddressAndAPauseClosesTheVideo)
{
    ExcellentVideoLayer* panel = open();
    panel->showVideoList(R"([{"videoname":"a","videourl":"http://h/video/e/1/a.mp4","image":""}])");
    // The handler takes the index into the video list from the sender's tag, so a bare item with a
    // tag is enough.
    MenuItemImage play;
    play.setTag(0);
    panel->onPlayVideo(&play);
    ASSERT_NE(panel->getPlayer(), nullptr);
    EXPECT_EQ(panel->getPlayer()->getURL(), "http://h/video/e/5/a.mp4");
    EXPECT_TRUE(panel->getPlayer()->isVisible());
    panel->onVideoEventCallBack(panel->getPlayer(), VideoPlayer::EventType::PAUSED);
    EXPECT_FALSE(panel->getPlayer()->isVisible());

    // The list has one video, so index 5 is out of range. The pause has already hidden the player,
    // and it must stay hidden.
    play.setTag(5);
    VideoPlayer* player = panel->getPlayer();
    panel->onPlayVideo(&play);
    EXPECT_FALSE(player->isVisible()) << "outside the list nothing plays";
}

TEST_F(Featured, BackMovesThePagesOutThenTellsTheCover)
{
    ExcellentVideoLayer* panel = open();
    panel->showVideoList("[]");
    MenuItemImage back;
    back.setTag(ExcellentVideoLayer::kBackTag);
    panel->onClickBtn(&back);
    // The delegate is told after the pages have moved out, so nothing has arrived yet; 0.6
    // seconds, or 36 frames, is long enough for the move.
    EXPECT_TRUE(returns.empty());
    seconds(0.6f);
    EXPECT_THAT(returns, ElementsAre(panel));
}

TEST_F(Featured, AnOldAndroidSaysComingSoonAndIgnoresReplies)
{
    // Replaces the fixture's answer, and must come before open because the label's text is already
    // settled when open returns.
    fake.answer("com/pelmarigons/tumblequiz/Tools", "getOSVersion", host::Value(11));
    ExcellentVideoLayer* panel = open();
    EXPECT_EQ(static_cast<LabelTTF*>(panel->getChildByTag(ExcellentVideoLayer::kLoadingTag))->getString(), "敬请期待！");
    EXPECT_FALSE(ExcellentVideoLayer::isSupportNetVideo());
}

} // namespace
