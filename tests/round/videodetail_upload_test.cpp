/*
 * These tests drive the video detail screen from a click to the finished share, with real HTTP
 * between the desktop host and a local DevServer. A test starts the server, opens the screen on a
 * freshly recorded clip, then picks a word or the whole video and shares it. Results are read from
 * outside the screen: the server's request log shows what was uploaded, and the outbox file
 * written through the host shows which links were shared. HTTP replies reach the screen when the
 * callback queue is pumped, so the tests wait by stepping frames rather than by blocking.
 */
#include "round_support.h"
#include "video/video_test_support.h"

#include "round/detail/VideoDetailLayer.h"
#include "video/VideoManager.h"
#include "video/VideoManagerNatives.h"
#include "video/VideoPlayer.h"
#include "framework/QMConfig.h"
#include "framework/QMHttp.h"
#include "framework/QMMessageManager.h"
#include "host/DesktopHost.h"
#include "tools/devserver/DevServer.h"

#include "engine/platform/HostEventQueue.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/Settings.h"
#include "engine/render/Image.h"
#include "engine/widgets/TableView.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace {

// The same text goes to the server's options and to QMConfig, so both ends of the connection work
// with one key.
constexpr const char* kKeyText = "ee b8 7f e1 94 b8 8a 14 ce 98 7e 00 dd f6 34 93";

// Counts the upload progress messages posted while it lives. Registration is tied to construction
// and destruction, so the message manager is not left with a pointer to a dead observer.
class ProgressCount : public engine::Ref {
public:
    ProgressCount()
    {
        QMMessageManager::shared()->registerObserver(QMMessageUploadProgress, this,
                                                     qmmessage_selector(ProgressCount::onProgress));
    }
    ~ProgressCount() override
    {
        QMMessageManager::shared()->unregisterObserver(QMMessageUploadProgress, this,
                                                       qmmessage_selector(ProgressCount::onProgress));
    }
    void onProgress(QMMessage*) { ++count; }
    int count = 0;
};

// The detail screen over the desktop host (its views decode the file, the
// upload goes over HTTP) and the local game server.
class VideoDetailUploadTest : public roundtest::RoundGLTest {
protected:
    // The writable path and message box history are process-wide, so both are reset before a
    // screen exists. Checks for "no message box" depend on this empty start.
    void SetUp() override
    {
        RoundGLTest::SetUp();
        m_dir = uitest::tempDir("upload");
        // Tests run side by side: each has its own files.
        m_savedWritable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(uitest::tempDir("files"));
        engine::clearMessageBoxHistory();
        playWords("上传测试", {"苹果", "香蕉", "西瓜"});
        m_video = m_dir + "round.mp4";
        // Four seconds of video leave room for the word times up to 3.1 s that open() writes.
        ASSERT_TRUE(videotest::recordClip(m_video, 96, 64, 4.0));
        // The share's thumbnail, as the share button leaves it.
        std::vector<unsigned char> rgba(96 * 64 * 4, 180);
        // The buffer holds four bytes per pixel, 96 x 64 x 4 = 24576, which must match the size
        // passed here.
        engine::RefPtr<engine::Image> still(engine::Image::createWithRawData(rgba.data(), 96, 64, false));
        ASSERT_TRUE(still->saveToFile(VideoManager::videoImgPath(), false));
    }
    // The order matters: a running upload is waited for while the host and server still exist,
    // then the host goes, then HTTP, then the server. The server pointer is null if a test ended
    // before startServer() made one.
    void TearDown() override
    {
        if (m_host.media())
            m_host.media()->waitForUpload();
        m_host.uninstall();
        QMHttp::shared()->stop();
        QMHttp::shared()->clear();
        if (m_server)
            m_server->stop();
        engine::Settings::shared().set("gameWebServer", m_savedServer);
        engine::Settings::shared().set("videoSite", m_savedSite);
        engine::FileUtils::getInstance()->setWritablePath(m_savedWritable);
        RoundGLTest::TearDown();
    }
    // Starts the server and points the client at it. The caller's options are kept except for
    // port, settings path and key, which are overwritten here; failPaths, for example, passes
    // through.
    void startServer(DevServer::Options options = {})
    {
        // Port 0 lets the system choose a free port, so tests running side by side don't collide.
        // The real address is therefore read from baseUrl() after start().
        options.port = 0;
        options.settingsPath = std::string(TQ_SOURCE_DIR) + "/res/settings.json";
        options.keyText = kKeyText;
        m_server = std::make_unique<DevServer>(options);
        ASSERT_TRUE(m_server->load() && m_server->start()) << m_server->error();
        // The old addresses must be read before the next lines replace them, since TearDown()
        // writes them back.
        m_savedServer = engine::Settings::shared().getString("gameWebServer");
        m_savedSite = engine::Settings::shared().getString("videoSite");
        engine::Settings::shared().set("gameWebServer", m_server->baseUrl());
        engine::Settings::shared().set("videoSite", m_server->baseUrl() + "video/");
        engine::Settings::shared().set("wifi", "true");
        QMConfig::shared()->setKey(kKeyText);
        // The lambda looks the key up at each call, so the host sees the current settings and not
        // a copy from this moment.
        m_host.setSettings([](const std::string& key) { return engine::Settings::shared().getString(key); });
        // sharedUrls() reads this file back to learn what was shared.
        m_host.setOutboxPath(m_dir + "outbox.jsonl");
        m_host.install();
        // Other tests' fake hosts clear the native table.
        VideoRegisterNatives();
        QMHttp::shared()->start();
    }
    // Opens the screen on the recorded clip and steps until its preparation is done. The paths are
    // set before the screen joins the scene.
    VideoDetailLayer* open()
    {
        engine::Scene* scene = runScene();
        VideoDetailLayer* screen = VideoDetailLayer::create();
        // One start time for each of the three words from SetUp(). The temporary stream closes at
        // the end of the statement, so the file is complete before the screen gets its path.
        std::ofstream(m_dir + "times") << "[0.5, 2.2, 3.1]";
        screen->setVideoPath(m_video);
        screen->setVideoTimeFilePath(m_dir + "times");
        scene->addChild(screen, 100);
        // The table is built during the first frames; two frames beyond kPrepareFrame leave it
        // ready for selectWord().
        step(VideoDetailLayer::kPrepareFrame + 2);
        return screen;
    }
    // Finished HTTP requests are handed over before the frame is run, so the frame already works
    // with their results.
    void step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            QMHttp::shared()->handleCallback();
            frames(1);
        }
    }
    // Steps until the condition holds and returns false after 20 s of real time, so a lost reply
    // fails the test instead of hanging it. The short sleep gives the network threads time to
    // work.
    bool stepUntil(const std::function<bool()>& done)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Counts log entries equal to the whole line, method and path together, such as "POST
    // /video/upload". The server must have been started.
    int requests(const std::string& line) const
    {
        int n = 0;
        for (const std::string& entry : m_server->requestLog())
            n += entry == line;
        return n;
    }
    // Reads the outbox afresh on each call and returns the shared links in file order, repeats
    // included. A file that doesn't exist yet gives an empty list, which is why the tests can poll
    // this.
    std::vector<std::string> sharedUrls() const
    {
        std::vector<std::string> urls;
        std::ifstream in(m_dir + "outbox.jsonl");
        for (std::string line; std::getline(in, line);) {
            if (line.find("QMShareShareURL") == std::string::npos)
                continue;
            const std::size_t at = line.find("http://");
            urls.push_back(line.substr(at, line.find('"', at) - at));
        }
        return urls;
    }
    // Selects as a player would: -1 cast to unsigned stands for the whole video, while other
    // values are table rows counted from 0.
    void selectWord(VideoDetailLayer* screen, unsigned word)
    {
        if (word == static_cast<unsigned>(-1)) {
            screen->onClickWholeVideo(nullptr);
            return;
        }
        screen->tableCellTouched(screen->getTable(), screen->getTable()->cellAtIndex(word));
    }

    host::DesktopHost m_host;
    std::unique_ptr<DevServer> m_server;
    std::string m_dir;
    std::string m_savedWritable;
    std::string m_video;
    // Filled by startServer() with the addresses that TearDown() restores.
    std::string m_savedServer;
    std::string m_savedSite;
};

// Follows the full path through the interface: word, share button, channel, agreement, upload,
// link. A second share then has to reuse the link.
TEST_F(VideoDetailUploadTest, AWordsClipIsCutFromTheShownVideoUploadedWithProgressAndItsLinkShared)
{
    startServer();
    VideoDetailLayer* screen = open();
    ASSERT_TRUE(screen->getTable());
    engine::RefPtr<ProgressCount> progress(new ProgressCount());
    // Gives up the reference from new and leaves the RefPtr as owner, so the observer unregisters
    // when the test body ends.
    progress->release();
    selectWord(screen, 1);
    screen->onShare(nullptr);
    // The agreement must wait for the channel choice, so twenty frames after the share button it
    // is still absent.
    step(20);
    ASSERT_TRUE(screen->getChildByTag(VideoDetailLayer::kAgreementTag) == nullptr);
    screen->onShareChannelSelect(ShareTagWechatChat); // the picker's answer
    step(40);
    ASSERT_TRUE(screen->getChildByTag(VideoDetailLayer::kAgreementTag));
    // Event 1 accepts the agreement; cutting and uploading follow from it.
    screen->onAgreementEvent(nullptr, 1);
    ASSERT_TRUE(stepUntil([&] { return !sharedUrls().empty(); }));

    // Word 1 from 2.2 s to 3.1 s: whole seconds 2 to 3, the streams copied.
    const std::string clip = engine::FileUtils::getInstance()->getWritablePath() + "sliceVideo.mp4";
    const videotest::Probe source = videotest::probe(m_video);
    const videotest::Probe cut = videotest::probe(clip);
    ASSERT_TRUE(cut.opened);
    // Equal codecs and width fit a copy of the streams without encoding them anew.
    EXPECT_EQ(cut.videoCodec, source.videoCodec);
    EXPECT_EQ(cut.audioCodec, source.audioCodec);
    EXPECT_EQ(cut.width, source.width);
    // The cut is nominally one second long. Copied streams are cut at packet boundaries, so the
    // length is checked as a range and not as an exact value.
    EXPECT_GT(cut.duration, 0.5);
    EXPECT_LT(cut.duration, 1.6);

    EXPECT_EQ(requests("POST /video/upload"), 1);
    EXPECT_GT(progress->count, 0);
    // Slice entries are indexed by word, so word 1's address is in entry 1.
    const std::string url = screen->getSliceVideoInfo()[1].url;
    EXPECT_NE(url.find("index.html?vid="), std::string::npos) << url;
    EXPECT_EQ(sharedUrls(), std::vector<std::string>{url});
    EXPECT_EQ(screen->getProgressPopup(), nullptr);
    EXPECT_FALSE(screen->isUploading());

    // Shared again: the stored address, no second upload.
    screen->goShareVideo();
    // Two steps are enough here, because a stored address needs no round trip to the server.
    step(2);
    EXPECT_EQ(requests("POST /video/upload"), 1);
    EXPECT_EQ(sharedUrls().size(), 2u);
    EXPECT_EQ(sharedUrls().back(), url);
}

// Shares the whole video, then word 0, then the whole video again. Three shares but two uploads
// show that each link is stored in its own place and that the clip's link does not replace the
// whole video's.
TEST_F(VideoDetailUploadTest, TheWholeVideosLinkStaysApartFromTheClipsLinks)
{
    startServer();
    VideoDetailLayer* screen = open();
    // Setting the channel and calling goShareVideo() directly skips the picker and the agreement.
    screen->setShareChannel(ShareTagWechatChat);
    selectWord(screen, static_cast<unsigned>(-1));
    screen->goShareVideo();
    ASSERT_TRUE(stepUntil([&] { return sharedUrls().size() == 1; }));
    const std::string whole = sharedUrls()[0];
    EXPECT_TRUE(screen->getVideoUploaded());

    selectWord(screen, 0);
    screen->goShareVideo();
    ASSERT_TRUE(stepUntil([&] { return sharedUrls().size() == 2; }));
    EXPECT_NE(sharedUrls()[1], whole);

    selectWord(screen, static_cast<unsigned>(-1));
    screen->goShareVideo();
    step(2);
    // Still two: the third share found the whole video's stored link.
    EXPECT_EQ(requests("POST /video/upload"), 2);
    ASSERT_EQ(sharedUrls().size(), 3u);
    EXPECT_EQ(sharedUrls()[2], whole);
}

// The server is told to fail the upload path, while the token request before it still works. The
// failure must close the popup, end the uploading state and leave the outbox empty.
TEST_F(VideoDetailUploadTest, AFailedUploadTellsThePlayerAndSharesNothing)
{
    DevServer::Options options;
    options.failPaths = {"/video/upload"};
    startServer(options);
    VideoDetailLayer* screen = open();
    screen->setShareChannel(ShareTagWechatChat);
    screen->goShareVideo();
    // The popup is up as soon as goShareVideo() returns, before a single step has run.
    ASSERT_TRUE(screen->getProgressPopup());
    ASSERT_TRUE(stepUntil([&] { return !engine::getMessageBoxHistory().empty(); }));
    EXPECT_EQ(engine::getMessageBoxHistory().back().text, "服务器泡妞去了，请先保存视频，稍后再试!");
    EXPECT_EQ(engine::getMessageBoxHistory().back().title, "上传失败");
    EXPECT_EQ(screen->getProgressPopup(), nullptr);
    EXPECT_FALSE(screen->isUploading());
    EXPECT_TRUE(sharedUrls().empty());
}

// Cancels at two different moments, since the token request and the file upload end through
// separate callbacks. Neither late ending may share a link or open a message box.
TEST_F(VideoDetailUploadTest, CancelBeforeOrAfterTheTokenUploadsOrSharesNothingAndSaysNothing)
{
    startServer();
    VideoDetailLayer* screen = open();
    screen->setShareChannel(ShareTagWechatChat);

    // Before the token: the late token starts nothing.
    screen->goShareVideo();
    screen->progressLayerCancel();
    EXPECT_EQ(screen->getProgressPopup(), nullptr);
    // Cancelling does not recall the token request, so the server still logs it. The steps after
    // this give its reply time to arrive and be ignored.
    ASSERT_TRUE(stepUntil([&] { return requests("GET /access_token") == 1; }));
    step(30);
    EXPECT_EQ(requests("POST /video/upload"), 0);

    // After the token, while the file goes up: its end is not the screen's.
    screen->goShareVideo();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Pumps HTTP callbacks without running frames and stops once the upload is running or already
    // logged, so the cancel comes as early as possible after the token. The media object may not
    // exist at first, hence the null check; the loop gives up after 20 s.
    while (!(m_host.media() && (m_host.media()->isUploading() || requests("POST /video/upload") > 0))
           && std::chrono::steady_clock::now() < until)
        QMHttp::shared()->handleCallback();
    screen->progressLayerCancel();
    // Lets the upload finish on its own; the steps that follow deliver its end to a screen that
    // has already cancelled.
    m_host.media()->waitForUpload();
    step(30);
    EXPECT_TRUE(sharedUrls().empty());
    EXPECT_TRUE(engine::getMessageBoxHistory().empty());
    EXPECT_FALSE(screen->isUploading());
    EXPECT_TRUE(screen->getIsUploadCancel());
}

// After an upload the screen writes the link into the saved video's record. A file that doesn't
// parse must be left exactly as it was, and in a good file the record with the same videoUrl is
// the one to change.
TEST_F(VideoDetailUploadTest, TheSavedRecordLearnsTheUploadOnlyFromAFileThatParses)
{
    startServer();
    const std::string file = engine::FileUtils::getInstance()->getWritablePath() + "videoInfo/information.json";
    EXPECT_TRUE(engine::FileUtils::getInstance()->createDirectories(engine::FileUtils::getInstance()->getWritablePath() + "videoInfo/"));
    auto read = [&file] {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    VideoDetailLayer* screen = open();
    screen->setShareChannel(ShareTagWechatChat);
    screen->setVideoHasSaved(true);
    // This path is what picks out the second record below.
    screen->setVideoUrlTemp("/sdcard/DCIM/mine.mp4");

    // The text breaks off in the middle of "false", so it can't be parsed. The share itself must
    // still succeed.
    std::ofstream(file) << "[{\"videoUrl\": \"/sdcard/DCIM/mine.mp4\", \"hasUpload\": fal";
    const std::string broken = read();
    screen->goShareVideo();
    ASSERT_TRUE(stepUntil([&] { return sharedUrls().size() == 1; }));
    EXPECT_EQ(read(), broken);

    // Two records, with the matching one second: an update that simply took the first record would
    // be caught.
    std::ofstream(file) << R"([{"videoUrl": "/sdcard/DCIM/other.mp4", "hasUpload": false, "sliceUrl": ["", "", ""]},
        {"videoUrl": "/sdcard/DCIM/mine.mp4", "hasUpload": false, "shareUrl": "", "sliceUrl": ["", "", ""]}])";
    selectWord(screen, 2);
    screen->goShareVideo();
    ASSERT_TRUE(stepUntil([&] { return sharedUrls().size() == 2; }));
    Json::Value records;
    std::istringstream(read()) >> records;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["sliceUrl"][2].asString(), "");
    // Word 2's link lands in slot 2 of the matching record, while the same slot in the other
    // record stays empty.
    EXPECT_EQ(records[1]["sliceUrl"][2].asString(), sharedUrls()[1]);
    EXPECT_FALSE(records[1]["hasUpload"].asBool()); // a clip is not the whole video
}

} // namespace
