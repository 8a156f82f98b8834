/*
 * Checks how MoreVideo turns the more_video JSON file into a sorted list of entries. A test writes
 * the file under the app's static resources, asks the shared instance for its list, and destroys
 * that instance before another file has to be read.
 */
#include "game_support.h"

#include "game/MoreVideo.h"

using gametest::GameTest;

namespace {

class MoreVideoTest : public GameTest {
protected:
    void TearDown() override
    {
        // The instance is shared by the whole process, so a list left in it would reach the next
        // test.
        MoreVideo::destroyInstance();
        GameTest::TearDown();
    }
    static void writeList(const std::string& json)
    {
        std::string dir = gametest::rootDirectory() + "app/res/static_src";
        EXPECT_TRUE(engine::FileUtils::getInstance()->createDirectories(dir));
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeFileAtomically(dir + "/more_video", json.data(), json.size()));
    }
};

} // namespace

TEST_F(MoreVideoTest, EntriesAreCheckedAndSortedByOrder)
{
    writeList(R"({"videos":[
        {"order":3,"description":"三","img":"c.png","video":"c.mp4"},
        {"description":"无序","img":"n.png","video":"n.mp4"},
        {"order":1,"description":"一","img":"a.png","video":"http://v/a"},
        {"order":2,"description":"缺视频","img":"x.png"},
        {"order":0,"img":"y.png","video":"y.mp4"},
        "not an entry",
        {"order":2,"description":"二","img":"b.png","video":"b.mp4"}]})");
    const auto& videos = MoreVideo::shared()->getvideoVector();
    // Three of the seven elements drop out: the one without a video, the one without a description
    // and the bare string.
    ASSERT_EQ(videos.size(), 4u);
    EXPECT_EQ(videos[0].description, "一");
    EXPECT_EQ(videos[0].img, "a.png");
    EXPECT_EQ(videos[0].video, "http://v/a");
    EXPECT_EQ(videos[1].description, "二");
    EXPECT_EQ(videos[2].order, 3);
    EXPECT_EQ(videos[3].description, "无序");
    EXPECT_EQ(videos[3].order, 9999) << "an entry without order goes last";
    EXPECT_EQ(MoreVideo::shared()->getData(), nullptr);
}

TEST_F(MoreVideoTest, AMissingOrBrokenFileGivesAnEmptyList)
{
    EXPECT_TRUE(MoreVideo::shared()->getvideoVector().empty());
    MoreVideo::destroyInstance();
    writeList("{\"videos\": [");
    EXPECT_TRUE(MoreVideo::shared()->getvideoVector().empty());
    MoreVideo::destroyInstance();
    // This is valid JSON, but videos holds an object where a list is expected.
    writeList(R"({"videos": {"order": 1}})");
    EXPECT_TRUE(MoreVideo::shared()->getvideoVector().empty());
}
