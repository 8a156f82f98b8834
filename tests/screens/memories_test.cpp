/*
 * Tests the screen that lists saved videos, using real files in the album folder and a
 * hand-written information.json. SetUp empties the album, pins the clock to noon on 2026-12-26 and
 * replaces the detail screen with a hook that notes which video was opened. A test puts down
 * videos and records first and opens the layer afterwards, since the layer joins the two when it
 * opens. Results are read from the tiles, the logged events and the record file. Date wording and
 * tile greying are checked through static functions instead.
 */
#include "screens_support.h"

#include "screens/videos/MemoryDetailHandOver.h"
#include "screens/videos/MemoryLayer.h"
#include "screens/videos/VideoNode.h"

#include "ui/PageLayer.h"

#include "video/VideoManager.h"

#include "game/PlayRound.h"
#include "game/VideoData.h"

#include "utils/FileFunctions.h"

#include "engine/base/Array.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/MenuItemSprite.h"

#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {

const char* kActivity = "com/pelmarigons/tumblequiz/GameActivity";

// std::tm counts years from 1900 and months from 0, so day(2026, 12, 26) stores 126 and 11. Noon
// leaves room for an hour of daylight-saving shift in mktime without moving the date.
std::tm day(int year, int month, int mday)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = mday;
    t.tm_hour = 12;
    return t;
}

TEST(MemoryDateTest, DatesAgainstToday)
{
    // The wording depends on how far back the day lies: same day, the day before, same year
    // without the year, otherwise in full. "2026-12-2" shows that a one-digit day is accepted and
    // padded to 02, while text without a day or with other separators gives an empty string.
    const std::tm now = day(2026, 12, 26);
    const struct {
        const char* date;
        const char* shown;
    } cases[] = {
        {"2026-12-26-14", "今天"},        {"2026-12-25-09", "昨天"},        {"2026-12-03-10", "12月03日"},
        {"2026-11-26-10", "11月26日"},    {"2025-05-06-07", "2025年05月06日"}, {"2026-12-2", "12月02日"},
        {"2026-12", ""},                  {"2026-1", ""},                   {"", ""},
        {"abcdefghij", ""},               {"2026/12/26", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoryLayer::getVideoDate(c.date, now), c.shown) << '"' << c.date << '"';
}

class MemoryLayerTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        std::filesystem::remove_all(VideoManager::albumPath());
        std::filesystem::create_directories(VideoManager::albumPath());
        // Every video's thumbnail: a flat picture as the Java side encodes it.
        std::string png = uitest::tempDir("png") + "thumb.png";
        std::vector<unsigned char> rgba(200 * 200 * 4, 120);
        RefPtr<Image> picture(Image::createWithRawData(rgba.data(), 200, 200, false));
        ASSERT_TRUE(picture->saveToFile(png, false));
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(utils::readFile(png, "rb", bytes));
        // The lambda keeps its own copy of the bytes, because it is called after SetUp has
        // returned. It ignores its arguments, so any video gets the same picture.
        fake.answer(kActivity, "getImageFromDCIMVideo",
                    [bytes](const std::vector<host::Value>&) { return host::Value(host::Value::Bytes(bytes)); });
        std::tm today = day(2026, 12, 26);
        director()->setWallClockMs(static_cast<std::int64_t>(std::mktime(&today)) * 1000);
        setMemoryDetailOpener([this](MemoryLayer*, const VideoImage& record) -> Node* {
            opened.push_back(record.videoUrl);
            return Node::create();
        });
    }
    void TearDown() override
    {
        // The hook holds this fixture's address and lives outside it, so it has to go before the
        // fixture does.
        setMemoryDetailOpener(nullptr);
        director()->useRealWallClock();
        PlayRound::destroyInstance();
        ScreensTest::TearDown();
    }

    static std::string video(const char* name) { return VideoManager::albumPath() + name; }
    static void putVideo(const char* name) { ASSERT_TRUE(utils::writeFile(video(name), "wb", std::string("mp4"))); }
    // "information.json" with one record per (video, date, opened).
    static void writeRecords(const std::vector<std::tuple<std::string, std::string, bool>>& records)
    {
        // The text is pasted together without JSON escaping, so a url or date must not contain
        // quotes or backslashes. The first record gets no leading comma.
        std::string text = "{\"videoInfo\":[";
        for (std::size_t i = 0; i < records.size(); ++i) {
            const auto& [url, date, opened] = records[i];
            text += std::string(i ? "," : "") + "{\"channel\":\"动物\",\"date\":\"" + date + "\",\"videoUrl\":\"" + url +
                    "\",\"hasOpened\":" + (opened ? "true" : "false") + ",\"iCorrectCnt\":3,\"sliceUrl\":[\"s1\",\"s2\"]}";
        }
        text += "]}";
        std::filesystem::create_directories(FileUtils::getInstance()->getWritablePath() + "videoInfo");
        ASSERT_TRUE(utils::writeFile(Player::videoInfoFilePath(), "wb", text));
    }
    static std::string recordsText()
    {
        std::string text;
        utils::readFile(Player::videoInfoFilePath(), "rb", text);
        return text;
    }
    MemoryLayer* open()
    {
        // A scene already running is reused, so a test can place nodes underneath first or open
        // the layer a second time. The scene owns the layer; the returned pointer is good only
        // while it stays attached or is retained elsewhere.
        Scene* scene = director()->getRunningScene() ? director()->getRunningScene() : runScene();
        MemoryLayer* layer = MemoryLayer::create();
        if (layer)
            scene->addChild(layer);
        frames(2);
        return layer;
    }
    // url -> whether the tile shows the "new" mark.
    static std::multimap<std::string, bool> tiles(MemoryLayer* layer)
    {
        // A multimap, since two records of one video make two tiles with the same url. A tile's
        // tag is its index in getVideoImages(), which ties the tile to its record.
        std::multimap<std::string, bool> shown;
        Array* items = layer->getTiles();
        for (std::size_t i = 0; items && i < items->count(); ++i) {
            Node* tile = items->at<Node>(i);
            const VideoImage& record = layer->getVideoImages()[static_cast<std::size_t>(tile->getTag())];
            shown.emplace(record.videoUrl, tile->getChildByTag(MemoryLayer::kNewTag)->isVisible());
        }
        return shown;
    }

    std::vector<std::string> opened;
};

TEST_F(MemoryLayerTest, GalleryVideosWithRecordsBecomeTiles)
{
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4", "notes.txt"})
        putVideo(name);
    writeRecords({{video("a.mp4"), "2026-12-26-10", true},
                  {video("b.mp4"), "2026-12-25-10", false},
                  {video("b.mp4"), "2026-1", false},
                  {video("gone.mp4"), "2026-12-20-10", false}});
    MemoryLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    // No tile for c (no record) or for gone (no video); two for b.
    std::multimap<std::string, bool> expected{{video("a.mp4"), false}, {video("b.mp4"), true}, {video("b.mp4"), true}};
    // Record a is already opened, so its tile has no mark; both b records are unopened. Equal keys
    // compare in insertion order, but as both values are true the order of the b tiles doesn't
    // matter.
    EXPECT_EQ(tiles(layer), expected);
    ASSERT_NE(layer->getPageLayer(), nullptr);
    EXPECT_TRUE(logged("memoirs_has_video"));
    EXPECT_FALSE(layer->getShareItem()->getParent()->isVisible()) << "the share button stays hidden";

    std::set<std::string> dates;
    for (const VideoImage& record : layer->getVideoImages()) {
        // The one-argument form relies on the clock pinned in SetUp. The record dated "2026-1"
        // still gets a tile, only with an empty date.
        dates.insert(MemoryLayer::getVideoDate(record.date));
        EXPECT_EQ(record.sliceVideoInfo->size(), 2u);
    }
    EXPECT_EQ(dates, (std::set<std::string>{"今天", "昨天", ""}));
}

TEST_F(MemoryLayerTest, WithoutASavedVideoTheScreenSaysSo)
{
    putVideo("a.mp4");
    MemoryLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getPageLayer(), nullptr);
    EXPECT_TRUE(logged("memoirs_no_video"));
    EXPECT_FALSE(logged("memoirs_has_video"));
}

TEST_F(MemoryLayerTest, PlayingTheCentredTileOpensItAndClearsItsMarkForGood)
{
    putVideo("a.mp4");
    writeRecords({{video("a.mp4"), "2026-12-26-10", false}});
    MemoryLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getTiles()->count(), 1u);

    // Between two pages nothing is played.
    Node* container = layer->getPageLayer()->getContainer();
    container->setPositionX(-100);
    frames(1);
    layer->onPlayVideo(nullptr);
    EXPECT_TRUE(opened.empty());
    container->setPositionX(0);
    frames(1);

    layer->onPlayVideo(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{video("a.mp4")});
    ASSERT_NE(layer->getDetailLayer(), nullptr);
    EXPECT_EQ(layer->getDetailLayer()->getZOrder(), MemoryLayer::kDetailZ);
    EXPECT_EQ(PlayRound::shared()->getChannel(), "动物");
    EXPECT_FALSE(tiles(layer).begin()->second);
    layer->onBackParentLayer();
    EXPECT_EQ(layer->getDetailLayer(), nullptr);

    layer->removeFromParentAndCleanup(true);
    // The new layer reads the file afresh, so a hidden mark here can't come from the first layer's
    // memory.
    MemoryLayer* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(tiles(again).begin()->second) << "kept in information.json";
}

TEST_F(MemoryLayerTest, OnlyAChangedRecordIsWrittenBack)
{
    putVideo("a.mp4");
    writeRecords({{video("a.mp4"), "2026-12-26-10", true}});
    // The record is already opened, so playing it has nothing to save. Comparing the raw text
    // would also reveal a rewrite that kept the values but changed the layout.
    std::string before = recordsText();
    MemoryLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    layer->onPlayVideo(nullptr);
    // Proves the play went through; otherwise an untouched file would mean nothing.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(recordsText(), before) << "nothing changed: the file stays as it was";

    // A file broken after the screen read it is left alone.
    layer->onBackParentLayer();
    ASSERT_TRUE(utils::writeFile(Player::videoInfoFilePath(), "wb", std::string("{\"videoInfo\":[")));
    layer->onPlayVideo(nullptr);
    EXPECT_EQ(recordsText(), "{\"videoInfo\":[");
}

TEST_F(MemoryLayerTest, TouchesStopAtTheScreenAndBackClosesIt)
{
    Scene* scene = runScene();
    int pressed = 0;
    // The item covers 1136 x 640, so that a tap at (60, 60) would press it if the layer above let
    // the touch through.
    MenuItem* under = MenuItem::create([&pressed](Ref*) { ++pressed; });
    under->setContentSize(Size(1136, 640));
    scene->addChild(Menu::create(under, nullptr));
    frames(1);
    putVideo("a.mp4");
    writeRecords({{video("a.mp4"), "2026-12-26-10", false}});
    MemoryLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    // Kept so that its parent can still be read once the back key removed it.
    const engine::RefPtr<MemoryLayer> keep(layer);
    engine::input::injectTap(1, 60, 60);
    frames(2);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(VideoManager::shared()->getDelegate(), layer);

    engine::input::injectBackKey();
    frames(1);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(VideoManager::shared()->getDelegate(), nullptr);
}

TEST_F(MemoryLayerTest, AVideoTileGreysByItsDistance)
{
    const struct {
        float value;
        int grey;
    } cases[] = {{1, 0}, {0.9f, 45}, {0.5f, 225}, {0, 255}, {1.6f, 255}};
    // The expected values fit 450 times the distance from 1, capped at 255: 0.9 gives 45, 0.5
    // gives 225, and both 0 (450) and 1.6 (270) hit the cap. The tolerance of 1 absorbs float
    // rounding.
    for (const auto& c : cases) {
        RefPtr<Node> item(Node::create());
        VideoData data;
        data.img = "res/image/more_video1.png";
        VideoNode* tile = VideoNode::createWithVideoData(data, nullptr, nullptr);
        ASSERT_NE(tile, nullptr);
        tile->setTag(10000);
        item->addChild(tile);
        MemoryLayer::setVideoGrey(item.get(), c.value);
        EXPECT_NEAR(tile->getGreyOpacity(), c.grey, 1) << c.value;
    }
    MemoryLayer::setVideoGrey(Node::create(), 0.5f); // no tile: nothing
}

} // namespace
