/*
 * Checks the resource service with a temporary directory and a loopback HTTP server. The first
 * tests cover its search path, the file names it accepts and the counted use of sprite sheets. The
 * last two run an update: checkUpdate compares versions with the server, startUpdate downloads
 * what changed, and the results reach listener methods while the test keeps drawing frames. Those
 * two set up the director, QMAsync and QMHttp beforehand and take them down again, because these
 * objects are shared by the whole process.
 */
#include "http_test_server.h"

#include "framework/QMAsync.h"
#include "framework/QMData.h"
#include "framework/QMHttp.h"
#include "framework/QMResource.h"

#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/render/GLView.h"
#include "engine/render/Image.h"
#include "engine/scene/SpriteFrameCache.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the file as it is; a missing one gives an empty string, so comparing with the expected
// text fails cleanly.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text)
{
    // The directory may not exist yet, as with files/ before init() has run, and opening a stream
    // doesn't create it.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class QMResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets a directory named after its suite and itself. It is emptied at the start
        // and stays on disk after the run.
        m_root = (fs::path(TQ_BINARY_DIR) / "test_framework_tmp" / info->test_suite_name() / info->name()).string();
        fs::remove_all(m_root);
        // The slash at the end is needed, because file names are appended to this string directly.
        m_files = m_root + "/files/";
        engine::FileUtils::getInstance()->setWritablePath(m_files);
    }
    void TearDown() override
    {
        // The path and the server address live in process-wide objects and would carry over into
        // later tests.
        engine::FileUtils::getInstance()->reset();
        engine::Settings::shared().set("resourceUpdateServer", "");
    }

    std::string m_root;
    std::string m_files;
};

TEST_F(QMResourceTest, FirstUseMakesTheCacheDirectoryTheOnlySearchPath)
{
    auto* files = engine::FileUtils::getInstance();
    std::string update = m_root + "/update/";
    writeText(update + "only_update.txt", "u");
    files->setSearchPaths({update});
    // Shows that the file can be found before init(), so the miss below is due to the replaced
    // search path.
    ASSERT_EQ(files->fullPathForFilename("only_update.txt"), update + "only_update.txt");

    QMResource* service = QMResource::shared();
    ASSERT_TRUE(service->init());
    EXPECT_TRUE(fs::is_directory(m_files));
    EXPECT_EQ(files->getSearchPaths(), std::vector<std::string>{m_files});
    // A name that is found nowhere comes back unchanged, which here means update/ is no longer
    // searched.
    EXPECT_EQ(files->fullPathForFilename("only_update.txt"), "only_update.txt");
    EXPECT_STREQ(service->getCacheFilePath("save.qjs"), (m_files + "save.qjs").c_str());
}

TEST_F(QMResourceTest, ServerNamesMustStayInsideTheCacheDirectory)
{
    struct Case {
        // A std::string instead of a C string, because one of the names has a NUL in the middle.
        std::string name;
        bool safe;
    } const cases[] = {
        {"a.png", true},
        {"sub/b.png", true},
        {"x/y/z.plist", true},
        {"..a", true},
        {"a..b/c", true},
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {".", false},
        {"../x", false},
        {"a/../../x", false},
        {"a/..", false},
        {"./a", false},
        {"a//b", false},
        {"a/", false},
        {"a\\b", false},
        {"..\\x", false},
        {std::string("a\0b", 3), false},
    };
    // Dots matter only when they make up a whole path part: "..a" and "a..b/c" pass, "a/.." and
    // "./a" don't. Empty parts, as in "a//b" and "a/", are refused too, and so are backslashes and
    // a NUL.
    for (const auto& c : cases)
        EXPECT_EQ(QMResource::isSafeFileName(c.name), c.safe) << c.name;
}

// The sheets need textures, so this test draws on a headless GL view.
TEST_F(QMResourceTest, SpriteFrameFilesLoadForTheFirstUserAndGoAfterTheLast)
{
    // Static, so the view is created once and stays alive after the test body ends.
    static engine::RefPtr<engine::GLView> view(engine::GLView::create(engine::GLView::Mode::Headless));
    ASSERT_TRUE(view) << "no headless GL context";
    view->makeCurrent();
    ASSERT_TRUE(QMResource::shared()->init());

    // Four pixels of four bytes each, which fills the 2 by 2 image.
    const unsigned char pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    engine::RefPtr<engine::Image> image(engine::Image::createWithRawData(pixels, 2, 2, false));
    ASSERT_TRUE(image->saveToFile(m_files + "sheet.png"));
    writeText(m_files + "sheet.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>frames</key><dict><key>dot.png</key><dict>"
              "<key>frame</key><string>{{0,0},{1,1}}</string><key>offset</key><string>{0,0}</string>"
              "<key>rotated</key><false/><key>sourceSize</key><string>{1,1}</string></dict></dict>"
              "<key>metadata</key><dict><key>format</key><integer>2</integer>"
              "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>");

    auto* cache = engine::SpriteFrameCache::getInstance();
    auto hasFrame = [cache] { return cache->spriteFrameByName("dot.png") != nullptr; };
    QMResource::shared()->unuseResource("sheet.plist"); // never used: ignored
    // From here the number of users goes 1, 2, 1, 0. The frame stays until the last one leaves,
    // and a further unuseResource changes nothing.
    QMResource::shared()->useResource("sheet.plist");
    EXPECT_TRUE(hasFrame());
    QMResource::shared()->useResource("sheet.plist");
    QMResource::shared()->unuseResource("sheet.plist");
    EXPECT_TRUE(hasFrame());
    QMResource::shared()->unuseResource("sheet.plist");
    EXPECT_FALSE(hasFrame());
    QMResource::shared()->unuseResource("sheet.plist");
    EXPECT_FALSE(hasFrame());
}

// Keeps what the service reports. The tests learn that a step is over by watching the vectors
// grow, while the progress fields hold just the latest values.
struct RoadListener : engine::Ref {
    std::vector<std::pair<int, int>> checks;
    std::vector<int> finishes;
    int progress = 0;
    int progressTotal = 0;
    void onCheck(int result, int bytes) { checks.emplace_back(result, bytes); }
    void onProgress(int done, int total, QMResource*)
    {
        progress = done;
        progressTotal = total;
    }
    void onFinish(int result) { finishes.push_back(result); }
};

TEST_F(QMResourceTest, UpdateRoadFetchesChangedFilesAndRefusesEscapingNames)
{
    // The static runs curl's global set-up once, even if the test is repeated in the same process.
    static const bool curlReady = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    ASSERT_TRUE(curlReady);
    engine::Director::getInstance()->reset();
    // Ties QMAsync to the director's frames, so results reach the listener while the test calls
    // drawFrame.
    engine::Director::getInstance()->setNotificationNode(QMAsync::shared());
    QMHttp::shared()->start();

    httptest::LoopbackServer server;
    // httplib answers on threads of its own, so two requests may want to insert at the same time.
    std::mutex mutex;
    std::set<std::string> asked;
    server.server().Get(R"(/res/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
        // The part of the path after /res/, slashes included, so "sub/b.txt" arrives whole.
        std::string name = req.matches[1];
        {
            std::lock_guard<std::mutex> lock(mutex);
            asked.insert(name);
        }
        // Each list entry gives a version and a size. Two of the six need fetching: a.txt is at
        // version 2 against 1 here, and sub/b.txt isn't known here. same.txt matches, and the
        // other three have names the service refuses.
        if (name == "resource.ver")
            res.set_content("3", "text/plain");
        else if (name == "resource.lst")
            res.set_content(R"({"a.txt": ["2", 5], "sub/b.txt": ["1", 3], "same.txt": ["1", 9],
                                "../evil.txt": ["1", 4], "/abs.txt": ["1", 4], "c\\d.txt": ["1", 4]})",
                            "application/json");
        else if (name == "a.txt")
            res.set_content("hello", "text/plain");
        else if (name == "sub/b.txt")
            res.set_content("abc", "text/plain");
        else
            res.status = 404;
    });
    server.start();
    engine::Settings::shared().set("resourceUpdateServer", server.url("/res"));
    // The versions present before the update: same.txt equals the server's, a.txt is one behind.
    writeText(m_files + "resource_internal.lst", R"({"same.txt": "1", "a.txt": "1"})");
    ASSERT_TRUE(QMResource::shared()->init());

    RoadListener listener;
    // Draws frames until the condition holds, because the callbacks depend on them. The result is
    // returned so that each caller can assert it.
    auto frameUntil = [&](const std::function<bool()>& done) {
        return httptest::waitFor(done, [] { engine::Director::getInstance()->drawFrame(1.0f / 60); });
    };
    // The cast turns a RoadListener method into the service's general handler type. The target
    // passed beside it must really be a RoadListener, as nothing checks this when the method is
    // called.
    QMResource::shared()->checkUpdate(&listener, static_cast<SEL_QMResourceCheck>(&RoadListener::onCheck));
    ASSERT_TRUE(frameUntil([&] { return !listener.checks.empty(); }));
    // 8 is 5 bytes for a.txt plus 3 for sub/b.txt; the matching file and the refused names add
    // nothing.
    EXPECT_EQ(listener.checks[0], std::make_pair(1, 8));

    QMResource::shared()->startUpdate(&listener, static_cast<SEL_QMResourceProgress>(&RoadListener::onProgress),
                                      static_cast<SEL_QMResourceFinish>(&RoadListener::onFinish));
    ASSERT_TRUE(frameUntil([&] { return !listener.finishes.empty(); }));
    EXPECT_EQ(listener.finishes, std::vector<int>{2});
    EXPECT_EQ(listener.progressTotal, 8);
    EXPECT_EQ(readText(m_files + "a.txt"), "hello");
    EXPECT_EQ(readText(m_files + "sub/b.txt"), "abc");
    // "../evil.txt" appended to files/ would end up here, beside the cache directory.
    EXPECT_FALSE(fs::exists(m_root + "/evil.txt"));
    // The refused names must not even be asked for, so the set is compared whole.
    EXPECT_EQ(asked, (std::set<std::string>{"resource.ver", "resource.lst", "a.txt", "sub/b.txt"}));

    // The cache list was saved whole, through a renamed sibling.
    QMData* saved = QMDataLoad(readText(m_files + "resource_cache.lst").c_str());
    ASSERT_NE(saved, nullptr);
    // The version number stands in the same dictionary as the file entries, under a key of its
    // own.
    EXPECT_EQ((*saved)["version"]->m_int, 3);
    EXPECT_STREQ((*(*saved)["a.txt"])[0]->asString(), "2");
    EXPECT_TRUE(saved->has("sub/b.txt"));
    EXPECT_FALSE(saved->has("../evil.txt"));
    saved->release();
    // The iterator doesn't descend, so this looks at files/ itself and not at sub/.
    for (const auto& entry : fs::directory_iterator(m_files))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    // Now up to date.
    ASSERT_TRUE(QMResource::shared()->init());
    QMResource::shared()->checkUpdate(&listener, static_cast<SEL_QMResourceCheck>(&RoadListener::onCheck));
    // Waits for two entries, because the one from the first check is still in the vector.
    ASSERT_TRUE(frameUntil([&] { return listener.checks.size() == 2; }));
    // The server still answers 3, the version now saved, so there is nothing to fetch.
    EXPECT_EQ(listener.checks[1], std::make_pair(0, 0));

    // The service outlives this test, so its requests are ended and its callbacks dropped before
    // the director is reset.
    QMHttp::shared()->stop();
    QMHttp::shared()->unregisterTarget(QMResource::shared());
    engine::Director::getInstance()->reset();
}

// Another user of QMHttp, active at the same time as the update.
struct OtherCaller : engine::Ref {
    std::vector<std::string> bodies;
    // Copies the body, so it can be compared after the callback has returned.
    void onDone(QMHttpStatus, const char* body, int, void*) { bodies.emplace_back(body); }
};

// A failed file drops the road's own waiting downloads, not another caller's.
TEST_F(QMResourceTest, FailedUpdateDropsOnlyItsOwnRequests)
{
    static const bool curlReady = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    ASSERT_TRUE(curlReady);
    engine::Director::getInstance()->reset();
    engine::Director::getInstance()->setNotificationNode(QMAsync::shared());
    QMHttp::shared()->start();

    httptest::LoopbackServer server;
    std::mutex mutex;
    std::set<std::string> asked;
    server.server().Get(R"(/res/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
        std::string name = req.matches[1];
        {
            // The lock ends with this block, before b.txt hangs further down. Held any longer, it
            // would stall the other handlers.
            std::lock_guard<std::mutex> lock(mutex);
            asked.insert(name);
        }
        if (name == "resource.ver") {
            res.set_content("2", "text/plain");
        } else if (name == "resource.lst") {
            res.set_content(R"({"a.txt": ["1", 1], "b.txt": ["1", 1], "c.txt": ["1", 1]})", "application/json");
        } else if (name == "b.txt") {
            // Still under way when a.txt's failure arrives.
            server.hang();
            res.set_content("b", "text/plain");
        } else if (name == "other") {
            res.set_content("other", "text/plain");
        } else {
            // a.txt ends up here: it is in the list but has no branch of its own, and its 404
            // makes the update fail.
            res.status = 404;
        }
    });
    server.start();
    engine::Settings::shared().set("resourceUpdateServer", server.url("/res"));
    ASSERT_TRUE(QMResource::shared()->init());

    RoadListener listener;
    auto frameUntil = [&](const std::function<bool()>& done) {
        return httptest::waitFor(done, [] { engine::Director::getInstance()->drawFrame(1.0f / 60); });
    };
    QMResource::shared()->checkUpdate(&listener, static_cast<SEL_QMResourceCheck>(&RoadListener::onCheck));
    ASSERT_TRUE(frameUntil([&] { return !listener.checks.empty(); }));
    QMResource::shared()->startUpdate(&listener, static_cast<SEL_QMResourceProgress>(&RoadListener::onProgress),
                                      static_cast<SEL_QMResourceFinish>(&RoadListener::onFinish));
    OtherCaller other;
    // Sent while the update is under way, so it is open to being dropped by mistake when a.txt
    // fails.
    QMHttp::shared()->http(server.url("/res/other").c_str(), nullptr, &other, qmhttp_selector(OtherCaller::onDone),
                           nullptr, true, false, 5);
    ASSERT_TRUE(frameUntil([&] { return !listener.finishes.empty(); }));
    // Arrives while b.txt is still held by the server, so the failure is reported without waiting
    // for that download.
    EXPECT_EQ(listener.finishes, std::vector<int>{-2});

    // Comes only after the failure has been seen, which keeps b.txt under way while the waiting
    // requests are dropped.
    server.release();
    ASSERT_TRUE(frameUntil([&] { return !other.bodies.empty(); }));
    EXPECT_EQ(other.bodies, std::vector<std::string>{"other"});
    {
        // The server is still running, so its handlers may touch the set while it is read.
        std::lock_guard<std::mutex> lock(mutex);
        // Looked at after the other caller's answer, which gives a c.txt left in the queue time to
        // show up.
        EXPECT_EQ(asked.count("c.txt"), 0u);
    }

    QMHttp::shared()->stop();
    QMHttp::shared()->unregisterTarget(QMResource::shared());
    // This object is on the stack, so QMHttp has to forget it before the test returns.
    QMHttp::shared()->unregisterTarget(&other);
    engine::Director::getInstance()->reset();
}

} // namespace
