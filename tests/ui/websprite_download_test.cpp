/*
 * Tests a sprite that shows a placeholder until its picture has come over HTTP, with an optional
 * cache file under "temp" in the writable folder. A loopback server answers with a picture, with
 * garbage or with an error and counts the requests, while an observer collects the success and
 * failure notifications in `posts`. A test makes a sprite, calls settle() to draw frames until the
 * request has let go of it, and then looks at the sprite's size, the posts, the counter and the
 * files.
 */
#include "framework/http_test_server.h"
#include "ui_support.h"

#include "ui/WebSprite.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPlaceholder = "res/image/guide_btn.png"; // 200 x 80

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 4 x 3 PNG.
std::string pictureBytes(const std::string& folder)
{
    // 4 x 3 pixels of 4 bytes. The size differs from the placeholder's 200 x 80, so a sprite's
    // content size tells which picture it shows.
    std::vector<unsigned char> rgba(4 * 3 * 4, 200);
    RefPtr<Image> image(Image::createWithRawData(rgba.data(), 4, 3, false));
    std::string path = folder + "picture.png";
    EXPECT_TRUE(image->saveToFile(path));
    return readFile(path);
}

class WebSpriteTest : public uitest::UiGLTest {
protected:
    void SetUp() override
    {
        UiGLTest::SetUp();
        // The writable path is global state: it is kept here and put back in TearDown, so that
        // cache files land in this test's own folder.
        m_savedWritable = FileUtils::getInstance()->getWritablePath();
        writable = uitest::tempDir("writable");
        FileUtils::getInstance()->setWritablePath(writable);
        picture = pictureBytes(uitest::tempDir("source"));

        auto& svr = server.server();
        // The handlers run on the server's threads, hence the atomic counter. `picture` is filled
        // before start() and is just read from then on.
        svr.Get("/pic.png", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content(picture, "image/png");
        });
        svr.Get("/garbage", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content("not a picture", "text/plain");
        });
        svr.Get("/missing", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.status = 404;
        });
        server.start();

        observer = Node::create();
        auto* center = NotificationCenter::getInstance();
        // The callbacks capture the fixture, so TearDown has to remove them, by this observer,
        // before the fixture is destroyed.
        center->addObserver(observer.get(), [this](Ref* object) { posts.push_back({"success", object}); },
                            WebSprite::kSuccessNotification);
        center->addObserver(observer.get(), [this](Ref* object) { posts.push_back({"failure", object}); },
                            WebSprite::kFailureNotification);
    }
    void TearDown() override
    {
        NotificationCenter::getInstance()->removeAllObservers(observer.get());
        server.release();
        UiGLTest::TearDown();
        FileUtils::getInstance()->setWritablePath(m_savedWritable);
    }

    // Frames until no request holds the sprite any more (its answer arrived).
    bool settle(const RefPtr<WebSprite>& sprite)
    {
        // The count is 1 when the RefPtr is the last holder, so this works for a sprite that has
        // not been added to a node. The frames drawn while waiting let the answer be handled.
        return httptest::waitFor([&] { return sprite->getReferenceCount() == 1; }, [&] { frames(1); });
    }
    RefPtr<WebSprite> make(const std::string& path, const std::string& cacheName = "")
    {
        WebSprite* sprite = cacheName.empty() ? WebSprite::create(server.url(path), kPlaceholder)
                                              : WebSprite::create(server.url(path), kPlaceholder, cacheName);
        return RefPtr<WebSprite>(sprite);
    }
    std::vector<std::string> postNames() const
    {
        std::vector<std::string> out;
        for (const auto& post : posts)
            out.push_back(post.first);
        return out;
    }

    httptest::LoopbackServer server;
    std::atomic<int> hits{0};
    std::string writable;
    std::string picture;
    RefPtr<Ref> observer;
    std::vector<std::pair<std::string, Ref*>> posts;

private:
    std::string m_savedWritable;
};

TEST_F(WebSpriteTest, ShowsThePictureAndTellsWithoutAnObject)
{
    RefPtr<WebSprite> sprite = make("/pic.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(200, 80));
    ASSERT_TRUE(settle(sprite));
    EXPECT_EQ(sprite->getContentSize(), Size(4, 3));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 4, 3));
    ASSERT_EQ(postNames(), std::vector<std::string>{"success"});
    // The notification names no sprite: a receiver learns that some picture has arrived, but not
    // which one.
    EXPECT_EQ(posts[0].second, nullptr);
    // No cache name: nothing written.
    EXPECT_FALSE(fs::exists(writable + "temp"));
}

TEST_F(WebSpriteTest, FailedOrUndecodableDownloadsKeepThePlaceholderSilently)
{
    struct Case {
        std::string url;
        std::string cacheName;
    };
    // An error status, a port nobody listens on, a body that is no picture, and an error status
    // with a cache name. The last case is what gives the file check after the loop its meaning.
    const Case cases[] = {
        {server.url("/missing"), ""},
        {"http://127.0.0.1:" + std::to_string(httptest::unusedPort()) + "/pic.png", ""},
        {server.url("/garbage"), ""},
        {server.url("/missing"), "missing.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        RefPtr<WebSprite> sprite(c.cacheName.empty() ? WebSprite::create(c.url, kPlaceholder)
                                                     : WebSprite::create(c.url, kPlaceholder, c.cacheName));
        ASSERT_TRUE(settle(sprite));
        EXPECT_EQ(sprite->getContentSize(), Size(200, 80));
        EXPECT_TRUE(posts.empty());
    }
    EXPECT_FALSE(fs::exists(writable + "temp/missing.png"));
}

TEST_F(WebSpriteTest, ACachedPictureIsShownAtOnceWithoutARequest)
{
    RefPtr<WebSprite> first = make("/pic.png", "cover.png");
    ASSERT_TRUE(settle(first));
    EXPECT_EQ(hits.load(), 1);
    EXPECT_EQ(postNames(), std::vector<std::string>{"success"});
    // The cache file holds the served bytes unchanged, not a picture encoded again.
    EXPECT_EQ(readFile(writable + "temp/cover.png"), picture);

    posts.clear();
    RefPtr<WebSprite> second = make("/pic.png", "cover.png");
    ASSERT_TRUE(second);
    // No request holds it: none was sent.
    frames(1);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    EXPECT_EQ(second->getContentSize(), Size(4, 3));
    // Gives a stray request time to reach the server before the counter is read.
    frames(5);
    EXPECT_EQ(hits.load(), 1);
    EXPECT_TRUE(posts.empty());
}

TEST_F(WebSpriteTest, TheCacheFolderGetsItsModeWithoutTouchingTheUmask)
{
    // Under a mask of 022 a folder made with mode 0777 comes out as 0755, so finding 0777 below
    // means that the mode was set separately.
    mode_t previous = ::umask(022);
    RefPtr<WebSprite> sprite = make("/pic.png", "a.png");
    ASSERT_TRUE(settle(sprite));
    // The mask can be read this way only by setting it: the call puts the old one back and returns
    // the one in force until now, which would show a change left behind by the sprite.
    mode_t during = ::umask(previous);
    EXPECT_EQ(during, static_cast<mode_t>(022));

    struct stat info {};
    ASSERT_EQ(::stat((writable + "temp").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, static_cast<mode_t>(0777));
}

TEST_F(WebSpriteTest, AnUnwritableCacheFileIsReportedAndNothingIsShown)
{
    // "temp" is a plain file, so nothing can be written inside it.
    std::ofstream(writable + "temp") << "in the way";
    RefPtr<WebSprite> sprite = make("/pic.png", "a.png");
    ::testing::internal::CaptureStderr();
    // The write is tried while these frames are drawn, so stderr is captured around them.
    ASSERT_TRUE(settle(sprite));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Write data to file(a.png) failed!\n"), std::string::npos);
    ASSERT_EQ(postNames(), std::vector<std::string>{"failure"});
    EXPECT_EQ(posts[0].second, nullptr);
    // The download itself worked, but a picture that could not be cached is not shown.
    EXPECT_EQ(sprite->getContentSize(), Size(200, 80));
}

TEST_F(WebSpriteTest, ACacheNameNamesOneFileInsideTheCacheFolder)
{
    // Simply joined to the cache folder's path, this name would lead to escape.png right beside
    // "temp". No such file may appear, and the attempt ends in the failure notification.
    RefPtr<WebSprite> sprite = make("/pic.png", "../escape.png");
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(settle(sprite));
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(writable + "escape.png"));
    EXPECT_EQ(postNames(), std::vector<std::string>{"failure"});
}

TEST_F(WebSpriteTest, AMissingPlaceholderFailsCreation)
{
    EXPECT_EQ(WebSprite::create(server.url("/pic.png"), "res/image/no_such_picture.png"), nullptr);
}

} // namespace
