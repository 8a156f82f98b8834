/*
 * Tests a sprite that downloads its picture once it enters a scene, scales it to a wanted size and
 * keeps it in a cache file named after the MD5 of its address. Requests run through the shared
 * QMHttp, so the tests queue a marker request behind them and draw frames in drain() until it is
 * answered. Two steps belong to the Java side and are played by functions registered with the
 * bridge: making folders and converting picture formats the engine cannot read. A frame already in
 * the frame cache, or a cache file, makes the download unnecessary.
 */
#include "framework/http_test_server.h"
#include "ui_support.h"

#include "ui/QMAsyncRemoteSprite.h"

#include "framework/QMAsync.h"
#include "framework/QMFunctions.h"
#include "framework/QMHttp.h"

#include "host/JavaBridge.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr const char* kJavaInterface = "org/quarrymint/QMNativeInterface";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Encodes an opaque white picture of the given size, so that tests can tell pictures apart by
// their size.
std::string pngOf(int width, int height, const std::string& folder)
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width * height * 4), 255);
    RefPtr<Image> image(Image::createWithRawData(rgba.data(), width, height, false));
    std::string path = folder + "p.png";
    EXPECT_TRUE(image->saveToFile(path));
    return readFile(path);
}

// Tells the test when every queued QMHttp request before it has finished.
struct Marker : Ref {
    // Keeps QMHttp from calling back into a marker that is gone, for instance after drain() has
    // given up waiting.
    ~Marker() override { QMHttp::shared()->unregisterTarget(this); }
    void onDone(QMHttpStatus, const char*, int, void*) { done = true; }
    bool done = false;
};

class RemoteSpriteTest : public uitest::UiGLTest {
protected:
    void SetUp() override
    {
        UiGLTest::SetUp();
        // A static, so curl is initialised once per process, while the result is still checked in
        // each test.
        static const bool curlReady = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
        ASSERT_TRUE(curlReady);
        m_savedWritable = FileUtils::getInstance()->getWritablePath();
        writable = uitest::tempDir("writable");
        FileUtils::getInstance()->setWritablePath(writable);
        picture = pngOf(4, 2, uitest::tempDir("source"));

        // The Java side makes folders for the framework.
        host::JavaBridge::shared().registerStatic(
            kJavaInterface, "NativeInvoke", host::JavaBridge::kAnySignature,
            [](const std::vector<host::Value>& args) {
                // The folder's path is the second argument. Other commands are accepted and
                // answered with an empty string.
                if (args.size() >= 2 && args[0].toString() == "MKDir")
                    fs::create_directories(args[1].toString());
                return host::Value(std::string());
            });

        auto& svr = server.server();
        svr.Get("/pic.png", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content(picture, "image/png");
        });
        svr.Get("/odd", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content("an odd format", "application/octet-stream");
        });
        svr.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            // Holds the answer until release() is called. The counter goes up before that, so a
            // test can wait until the request has arrived and act while it is still open.
            server.hang();
            res.set_content(picture, "image/png");
        });
        svr.Get("/mark", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
        // The server listens and QMHttp runs before the scene exists, so a sprite can start its
        // download as soon as it enters.
        server.start();

        director()->setNotificationNode(QMAsync::shared());
        QMHttp::shared()->start();
        scene = runScene();
    }
    void TearDown() override
    {
        // Comes first, so that an answer still held back by "/slow" does not keep its request open
        // while QMHttp is stopped.
        server.release();
        QMHttp::shared()->stop();
        QMHttp::shared()->clear();
        host::JavaBridge::shared().unregister(kJavaInterface, "NativeInvoke", host::JavaBridge::kAnySignature);
        // One test registers this function with a lambda that refers to its local variables, so it
        // must not stay registered for the next test.
        host::JavaBridge::shared().unregister(kJavaInterface, "convertImageDataToPng", "([B)[B");
        UiGLTest::TearDown();
        FileUtils::getInstance()->setWritablePath(m_savedWritable);
    }
    std::string cachePathOf(const std::string& url) const
    {
        return writable + "async_img_cache/" + QMMd5(url.c_str()) + ".png";
    }
    // Frames until every request queued so far has been answered.
    bool drain()
    {
        // A new object starts with one reference and RefPtr adds its own. Releasing the first
        // leaves the RefPtr as the owner.
        RefPtr<Marker> marker(new Marker());
        marker->release();
        // The marker is queued last, so its answer means that the requests before it are finished.
        // This relies on QMHttp working through its queue in order.
        QMHttp::shared()->http(server.url("/mark").c_str(), nullptr, marker.get(), qmhttp_selector(Marker::onDone),
                               nullptr, true, false, 10);
        // The two extra frames run after the marker's answer, for work that the earlier answers
        // left to a later frame. The comma makes that part true; if the wait fails, they are
        // skipped and the result is false.
        return httptest::waitFor([&] { return marker->done; }, [&] { frames(1); }) && (frames(2), true);
    }

    httptest::LoopbackServer server;
    std::atomic<int> hits{0};
    std::string writable;
    std::string picture;
    Scene* scene = nullptr;

private:
    std::string m_savedWritable;
};

TEST_F(RemoteSpriteTest, DownloadsOnEnterShowsFitsAndCaches)
{
    std::string url = server.url("/pic.png");
    // A wanted size of 0 leaves that side free: the 4 x 2 picture needs a scale of 8 / 4 = 2 for
    // the width, and the height takes the same scale.
    RefPtr<QMAsyncRemoteSprite> sprite(QMAsyncRemoteSprite::create(url, Size(8, 0)));
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(sprite->isDownloadPending());
    EXPECT_EQ(sprite->getFrameName(), std::string(QMMd5(url.c_str())) + ".png");
    frames(2);
    EXPECT_EQ(hits.load(), 0); // nothing before it enters the scene

    scene->addChild(sprite.get());
    ASSERT_TRUE(drain());
    EXPECT_EQ(hits.load(), 1);
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 2);
    ASSERT_TRUE(fs::exists(cachePathOf(url)));
    RefPtr<Image> saved(Image::createWithImageFile(cachePathOf(url)));
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->hasAlpha()); // kept as RGB

    // The next sprite of that address comes from the cache file.
    QMAsyncRemoteSprite* again = QMAsyncRemoteSprite::create(url, Size(0, 6));
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isDownloadPending());
    // The picture is there without a frame being drawn. This time the height decides: 6 / 2 = 3
    // for both sides.
    EXPECT_EQ(again->getContentSize(), Size(4, 2));
    EXPECT_FLOAT_EQ(again->getScale(), 3);
}

TEST_F(RemoteSpriteTest, AFrameAlreadyInTheCacheMakesNoRequest)
{
    std::string url = server.url("/pic.png");
    std::string name = std::string(QMMd5(url.c_str())) + ".png";
    SpriteFrame* frame = SpriteFrame::create("res/image/guide_btn.png", Rect(0, 0, 50, 40));
    ASSERT_NE(frame, nullptr);
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);

    // With both sides given, each gets its own scale and the proportions are not kept: 100 / 50 =
    // 2 and 20 / 40 = 0.5.
    QMAsyncRemoteSprite* sprite = QMAsyncRemoteSprite::create(url, Size(100, 20));
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->isDownloadPending());
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 0.5f);
    scene->addChild(sprite);
    // Draining first makes the zero below meaningful: a request from the sprite would have been
    // answered before the marker.
    ASSERT_TRUE(drain());
    EXPECT_EQ(hits.load(), 0);
    SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
}

TEST_F(RemoteSpriteTest, ASpriteGoneBeforeItsPictureArrivesGetsNothing)
{
    std::string url = server.url("/slow");
    QMAsyncRemoteSprite* sprite = QMAsyncRemoteSprite::create(url);
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    // Waits until the server has the request, so the sprite is removed in the middle of its
    // download and not before it.
    ASSERT_TRUE(httptest::waitFor([&] { return hits.load() == 1; }, [&] { frames(1); }));
    sprite->removeFromParent(); // the last reference goes
    server.release();
    ASSERT_TRUE(drain());
    // The late picture is not even written to the cache file.
    EXPECT_FALSE(fs::exists(cachePathOf(url)));
}

TEST_F(RemoteSpriteTest, AFormatWeCannotReadIsConvertedByTheJavaSide)
{
    std::string converted = pngOf(3, 5, uitest::tempDir("converted"));
    std::vector<std::string> asked;
    host::JavaBridge::shared().registerStatic(kJavaInterface, "convertImageDataToPng", "([B)[B",
                                              [&](const std::vector<host::Value>& args) {
                                                  // The bytes reach the converter as served, in one
                                                  // argument. What it returns is used like a
                                                  // downloaded picture: it is shown at 3 x 5 and
                                                  // cached under the address.
                                                  asked.push_back(args.empty() ? "" : args[0].toString());
                                                  return host::Value::fromBytes(converted.data(), converted.size());
                                              });
    std::string url = server.url("/odd");
    QMAsyncRemoteSprite* sprite = QMAsyncRemoteSprite::create(url);
    scene->addChild(sprite);
    ASSERT_TRUE(drain());
    EXPECT_EQ(asked, std::vector<std::string>{"an odd format"});
    EXPECT_EQ(sprite->getContentSize(), Size(3, 5));
    EXPECT_TRUE(fs::exists(cachePathOf(url)));
}

TEST_F(RemoteSpriteTest, WithoutAConverterAnOddFormatKeepsThePlaceholder)
{
    std::string url = server.url("/odd");
    QMAsyncRemoteSprite* sprite = QMAsyncRemoteSprite::create(url);
    scene->addChild(sprite);
    ASSERT_TRUE(drain());
    // The placeholder is an empty sprite of size 0 x 0, and the unreadable bytes are not cached
    // either.
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    EXPECT_FALSE(fs::exists(cachePathOf(url)));
}

} // namespace
