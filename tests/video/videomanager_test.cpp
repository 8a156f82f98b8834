/*
 * Exercises VideoManager from its fixed paths through saving and the album to the upload. The
 * manager and the services around it are shared objects, so the fixture moves the home and
 * writable folders into a temporary one and puts everything back after each test. Java calls are
 * answered either by a DesktopHost or by lambdas registered on the bridge. Outcomes are read from
 * files, from the messages a MessageLog collects and from the callbacks a SaveListener counts. The
 * upload tests add a loopback web server and pump the queues by hand, since the answers arrive
 * there.
 */
#include "video_test_support.h"

#include "framework/http_test_server.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/HostEventQueue.h"
#include "engine/platform/Settings.h"
#include "engine/render/Image.h"
#include "framework/QMConfig.h"
#include "framework/QMHttp.h"
#include "framework/QMMessageManager.h"
#include "framework/TEA.h"
#include "host/DesktopHost.h"
#include "host/JavaBridge.h"
#include "video/VideoManager.h"
#include "game/PlayRound.h"
#include "video/VideoManagerDelegate.h"
#include "video/VideoSaveDelegate.h"

#include <gtest/gtest.h>

#include <atomic>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

constexpr const char* kActivity = "com/pelmarigons/tumblequiz/GameActivity";
constexpr const char* kText = "()Ljava/lang/String;";
// Used both for QMConfig and for the test server's cipher; the two must agree or the token cannot
// be read.
constexpr const char* kKeyText = "ee b8 7f e1 94 b8 8a 14 ce 98 7e 00 dd f6 34 93";

std::string readFile(const std::string& path)
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read at once.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every message of the bus ids the manager posts, with its data value.
class MessageLog : public engine::Ref {
public:
    MessageLog()
    {
        // The destructor must name the same ids, or an observer would stay behind.
        for (int id : {0, 1, 2, 4})
            QMMessageManager::shared()->registerObserver(id, this, qmmessage_selector(MessageLog::onMessage));
    }
    // Logs are locals of the test bodies, so the bus must forget them before they go out of scope.
    ~MessageLog() override
    {
        for (int id : {0, 1, 2, 4})
            QMMessageManager::shared()->unregisterObserver(id, this, qmmessage_selector(MessageLog::onMessage));
    }
    void onMessage(QMMessage* message) { entries.emplace_back(message->getId(), message->getDataAsInteger()); }
    // Tells whether an id came at all; tests that care about order or number look at entries
    // directly.
    bool has(int id) const
    {
        for (const auto& [got, value] : entries)
            if (got == id)
                return true;
        return false;
    }
    // Id and data value, in order of arrival.
    std::vector<std::pair<int, std::intptr_t>> entries;
};

// Stands in for both delegates, so one local object can record gallery saves as well as the end of
// the thumbnail work.
class SaveListener : public VideoSaveDelegate, public VideoManagerDelegate {
public:
    void onSaveFinish(const char* path) override { saved.push_back(path); }
    void onSaveFail() override { ++failed; }
    void onWriteImagesFinish() override { ++imagesWritten; }
    void onSaveTempVideoSuccess() override {}
    std::vector<std::string> saved;
    int failed = 0;
    int imagesWritten = 0;
};

class VideoManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // getenv gives null for an unset variable, which must not reach std::string; it is kept as
        // an empty string instead.
        m_savedHome = std::getenv("TUMBLEQUIZ_HOME") ? std::getenv("TUMBLEQUIZ_HOME") : "";
        m_home = videotest::tempDir("home");
        // The external storage path follows this variable, so it has to be set before a test asks
        // for any of the manager's paths.
        setenv("TUMBLEQUIZ_HOME", m_home.c_str(), 1);
        m_savedWritable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(m_home + "files/");
        // A size answered in an earlier test would otherwise still be kept and the Java side not
        // asked.
        VideoManager::resetVideoSize();
    }
    void TearDown() override
    {
        m_host.uninstall();
        // Posts still waiting belong to this test and must not run in the next one.
        engine::HostEventQueue::shared().clear();
        host::JavaBridge& bridge = host::JavaBridge::shared();
        // The lambdas registered under these names refer to locals of a test body that has already
        // returned.
        bridge.unregister(kActivity, "getVideoWidth", kText);
        bridge.unregister(kActivity, "getVideoHeight", kText);
        VideoManager::resetVideoSize();
        // The delegates are locals of the test bodies too, so the shared manager must let go of
        // them.
        VideoManager::shared()->setSaveDelegate(nullptr);
        VideoManager::shared()->setDelegate(nullptr);
        engine::FileUtils::getInstance()->setWritablePath(m_savedWritable);
        // Unset and empty were saved alike, so both end as unset.
        if (m_savedHome.empty())
            unsetenv("TUMBLEQUIZ_HOME");
        else
            setenv("TUMBLEQUIZ_HOME", m_savedHome.c_str(), 1);
    }
    // Installs the desktop host with settings that know one key, videoSite; any other key gives an
    // empty string. The lambda holds its own copy of the address, as it is called after this
    // method has returned.
    void installHost(const std::string& videoSite = "")
    {
        m_host.setSettings([videoSite](const std::string& key) {
            return key == "videoSite" ? videoSite : std::string();
        });
        m_host.install();
    }
    std::string sdcard() const { return engine::FileUtils::getInstance()->getExternalStoragePath(); }

    host::DesktopHost m_host;
    // Ends in a slash, like the paths built from it.
    std::string m_home;
    std::string m_savedHome;
    std::string m_savedWritable;
};

TEST_F(VideoManagerTest, FixedPathsLieInTheExternalStorage)
{
    // Shows that the storage lies inside the temporary home, which the other path checks and the
    // file writing tests rely on.
    EXPECT_EQ(sdcard(), m_home + "sdcard/");
    EXPECT_EQ(std::string(VideoManager::videoPath()), sdcard() + "tumblequiz.mp4");
    EXPECT_EQ(std::string(VideoManager::videoImgPath()), sdcard() + "tumblequiz.png");
    EXPECT_EQ(std::string(VideoManager::videoSliceTimePath()), sdcard() + "tumblequiz_slice");
    EXPECT_EQ(VideoManager::albumPath(), sdcard() + "DCIM/翻翻猜猜/");
}

TEST_F(VideoManagerTest, FrameSizeIsAskedUntilTheJavaSideAnswersThenKept)
{
    EXPECT_EQ(VideoManager::videoWidth(), 0) << "no Java method yet";
    int asked = 0;
    std::string answer;
    // The answer is read through a reference, so the test can change it between calls, and asked
    // counts how often the Java side was reached.
    host::JavaBridge::shared().registerStatic(kActivity, "getVideoWidth", kText, [&](const std::vector<host::Value>&) {
        ++asked;
        return host::Value(answer);
    });
    // An empty answer gives 0 and is not kept, so the next call asks again.
    EXPECT_EQ(VideoManager::videoWidth(), 0);
    EXPECT_EQ(asked, 1);
    answer = "480";
    EXPECT_EQ(VideoManager::videoWidth(), 480);
    answer = "640";
    // The new answer 640 is not seen: 480 was kept, and the count stays at 2, one call for the
    // empty answer and one for 480.
    EXPECT_EQ(VideoManager::videoWidth(), 480);
    EXPECT_EQ(asked, 2);
}

TEST_F(VideoManagerTest, SaveImgWritesTheStillPictureOnceAndForgetsIt)
{
    VideoManager* manager = VideoManager::shared();
    // Without a picture nothing is written, which also proves that the file found later comes from
    // the second call.
    manager->saveImg();
    EXPECT_FALSE(fs::exists(VideoManager::videoImgPath()));

    // 4 x 4 pixels of 4 bytes, 64 bytes in all.
    std::vector<unsigned char> rgba(4 * 4 * 4, 200);
    manager->setVideoImg(engine::Image::createWithRawData(rgba.data(), 4, 4, false));
    manager->saveImg();
    EXPECT_EQ(manager->getVideoImg(), nullptr);
    // Loading the file again shows that it is a readable picture, not merely that a file exists.
    engine::Image* saved = engine::Image::createWithImageFile(VideoManager::videoImgPath());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->getWidth(), 4);
}

TEST_F(VideoManagerTest, SaveCopiesTheRecordingIntoTheAlbumThroughTheDesktopHost)
{
    installHost();
    SaveListener listener;
    MessageLog log;
    VideoManager* manager = VideoManager::shared();
    manager->setSaveDelegate(&listener);

    // No recording yet: the gallery copy fails.
    manager->save();
    EXPECT_TRUE(log.has(QMMessageSaveVideoFailed));
    EXPECT_TRUE(listener.saved.empty());

    writeFile(VideoManager::videoPath(), "a recorded round");
    manager->save();
    manager->save();
    ASSERT_EQ(listener.saved.size(), 2u);
    EXPECT_NE(listener.saved[0], listener.saved[1]) << "a second copy must not overwrite the first";
    for (const std::string& path : listener.saved) {
        // The album path ends in a slash, so its parent_path is the album folder itself, and the
        // copies must lie directly in it.
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(VideoManager::albumPath()).parent_path());
        EXPECT_EQ(readFile(path), "a recorded round");
    }
    // Still 0 although the first save failed: that failure was told by message and not through
    // onSaveFail.
    EXPECT_EQ(listener.failed, 0);
}

TEST_F(VideoManagerTest, AlbumListsOnlyMp4FilesWithThumbnails)
{
    installHost();
    const std::string album = VideoManager::albumPath();
    fs::create_directories(album);
    {
        // This scope ends the pool, and with it the recorder's temporary objects, before the album
        // is listed.
        engine::AutoreleasePool pool;
        VideoRecorderAndroid* recorder = VideoRecorderAndroid::create(album + "a.mp4", 64, 48);
        ASSERT_NE(recorder, nullptr);
        ASSERT_GE(recorder->startRecording(), 0);
        // The 16 extra bytes are the capture's 4 spare pixels, as in solidFrame.
        std::vector<unsigned char> frame(64 * 48 * 4 + 16, 128);
        // Five frames, at 0, 40, 80, 120 and 160 ms.
        for (std::uint32_t t = 0; t < 200; t += 40)
            recorder->appendVideoSample(frame.data(), t);
        recorder->finishRecording();
    }
    writeFile(album + "notes.txt", "x");
    // The ending is compared with its case, so this name stays out of the list just as the text
    // file does.
    writeFile(album + "b.MP4", "x");

    SaveListener listener;
    VideoManager* manager = VideoManager::shared();
    manager->initMemoryVideoAndImageWithDelegate(&listener);
    ASSERT_EQ(manager->getAlbumList().size(), 1u);
    EXPECT_EQ(std::string(manager->getUrl(0)), album + "a.mp4");
    // One entry means index 0 alone is valid; an index past the end or below zero gives null.
    EXPECT_EQ(manager->getUrl(1), nullptr);
    EXPECT_EQ(manager->getUrl(-1), nullptr);
    EXPECT_EQ(manager->getCurVideoNums(), 1);
    EXPECT_EQ(listener.imagesWritten, 1);
    // Thumbnails are numbered like the list, so entry 0 belongs to videoImage_0.png.
    engine::Image* thumbnail = engine::Image::createWithImageFile(
        engine::FileUtils::getInstance()->getWritablePath() + "VideoMemoryTemp/videoImage_0.png");
    EXPECT_NE(thumbnail, nullptr);
}

TEST_F(VideoManagerTest, SaveWithoutAnyAnswerIsAFailure)
{
    SaveListener listener;
    MessageLog log;
    VideoManager* manager = VideoManager::shared();
    manager->setSaveDelegate(&listener);
    // A registered method that answers with an empty path counts as a failure, the same as a
    // method that is not there.
    host::JavaBridge::shared().registerStatic(kActivity, "saveReplay", kText,
                                              [](const std::vector<host::Value>&) { return host::Value(""); });
    manager->save();
    host::JavaBridge::shared().unregister(kActivity, "saveReplay", kText);
    manager->save(); // no Java method at all
    EXPECT_TRUE(listener.saved.empty());
    // Exactly one message for each save, so neither failure is told twice or lost.
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].first, QMMessageSaveVideoFailed);
    EXPECT_EQ(log.entries[1].first, QMMessageSaveVideoFailed);
}

TEST_F(VideoManagerTest, AlbumVideoWithoutThumbnailKeepsPathsAndPicturesPaired)
{
    // The contents are no real videos; the thumbnails come from the method registered below.
    const std::string album = VideoManager::albumPath();
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
        writeFile(album + name, "x");
    // White makes the first byte of a real thumbnail 255, which later tells it from a placeholder.
    std::vector<unsigned char> white(8 * 8 * 4, 255);
    engine::Image* thumb = engine::Image::createWithRawData(white.data(), 8, 8, false);
    ASSERT_NE(thumb, nullptr);
    const std::string thumbFile = m_home + "thumb.png";
    ASSERT_TRUE(thumb->saveToFile(thumbFile, false));
    const std::string png = readFile(thumbFile);
    const char* signature = "(Ljava/lang/String;)[B";
    // b.mp4 has no thumbnail; the others get the white picture.
    host::JavaBridge::shared().registerStatic(kActivity, "getImageFromDCIMVideo", signature,
                                              [&](const std::vector<host::Value>& args) {
                                                  if (args.at(0).toString().find("b.mp4") != std::string::npos)
                                                      return host::Value(host::Value::Bytes());
                                                  return host::Value::fromBytes(png.data(), png.size());
                                              });
    SaveListener listener;
    VideoManager* manager = VideoManager::shared();
    manager->initMemoryVideoAndImageWithDelegate(&listener);
    // The lambda refers to the local png, so it must be gone before this body ends.
    host::JavaBridge::shared().unregister(kActivity, "getImageFromDCIMVideo", signature);

    EXPECT_EQ(listener.imagesWritten, 1) << "the delegate is always told";
    ASSERT_EQ(manager->getCurVideoNums(), 3);
    const std::string thumbnails = engine::FileUtils::getInstance()->getWritablePath() + "VideoMemoryTemp/";
    for (int i = 0; i < 3; ++i) {
        engine::Image* picture =
            engine::Image::createWithImageFile(thumbnails + "videoImage_" + std::to_string(i) + ".png");
        ASSERT_NE(picture, nullptr) << i;
        // The order of the list is not assumed: the path at index i says which picture to expect
        // there. For b.mp4 a file must still exist, but its first byte must not be 255; without it
        // the pictures after it would move up by one.
        const bool placeholder = std::string(manager->getUrl(i)).find("b.mp4") != std::string::npos;
        EXPECT_EQ(picture->getData()[0] == 255, !placeholder) << manager->getUrl(i);
    }
}

TEST_F(VideoManagerTest, ShareTitleIsUrlEncoded)
{
    const std::string title = VideoManager::shareTitle("成语", 3);
    // A raw quote must not remain in the address; its escaped form %22 must be there instead.
    EXPECT_EQ(title.find('"'), std::string::npos);
    EXPECT_NE(title.find("%22"), std::string::npos);
    EXPECT_NE(title.find("3"), std::string::npos);
    // Characters beyond ASCII are escaped as well.
    EXPECT_EQ(title.find("成"), std::string::npos);
}

// The token from the game web server, then the file to the video site.
class VideoUploadTest : public VideoManagerTest {
protected:
    // The base class goes first, because the recording written at the end needs the temporary
    // home. Both the settings and the host get the test server's addresses, so no request leaves
    // the machine.
    void SetUp() override
    {
        VideoManagerTest::SetUp();
        m_savedServer = engine::Settings::shared().getString("gameWebServer");
        m_savedSite = engine::Settings::shared().getString("videoSite");
        QMConfig::shared()->setKey(kKeyText);
        m_server.server().Get("/access_token", [this](const httplib::Request&, httplib::Response& response) {
            // Counted before the status is looked at, so refused requests count too.
            ++m_tokens;
            if (m_tokenStatus != 200) {
                response.status = m_tokenStatus;
                return;
            }
            std::string token = "token-0123456789abcdef";
            TEA tea;
            tea.Init(kKeyText);
            // The cipher is as long as the plain token, 22 bytes, and goes out as raw bytes that
            // may include zeros.
            std::string cipher(token.size(), '\0');
            tea.encryptBuffer(reinterpret_cast<const unsigned char*>(token.data()),
                              reinterpret_cast<unsigned char*>(cipher.data()), token.size());
            response.set_content(cipher, "application/octet-stream");
        });
        m_server.server().Post("/video/upload", [this](const httplib::Request& request, httplib::Response& response) {
            if (request.has_file("token"))
                m_token = request.get_file_value("token").content;
            if (request.has_file("file"))
                m_uploaded = request.get_file_value("file").content;
            // The fields are stored and counted before the failure answer, so a test can tell a
            // refused upload from one that never got here.
            ++m_uploads;
            if (m_uploadFails) {
                response.status = 500;
                return;
            }
            response.set_content("{\"id\": \"XNDk5\"}", "application/json");
        });
        // The routes are in place before the server starts, and its address is asked for
        // afterwards.
        m_server.start();
        engine::Settings::shared().set("gameWebServer", m_server.url("/"));
        engine::Settings::shared().set("videoSite", m_server.url("/video/"));
        installHost(m_server.url("/video/"));
        QMHttp::shared()->start();
        writeFile(VideoManager::videoPath(), std::string(300000, 'v'));
    }
    void TearDown() override
    {
        m_server.release();
        // The host's upload must end while the HTTP service and the settings are still there; the
        // base class uninstalls the host last.
        if (m_host.media())
            m_host.media()->waitForUpload();
        QMHttp::shared()->stop();
        QMHttp::shared()->clear();
        engine::Settings::shared().set("gameWebServer", m_savedServer);
        engine::Settings::shared().set("videoSite", m_savedSite);
        VideoManagerTest::TearDown();
    }
    // Pumps frames until done is true and returns whether that happened. The callbacks are
    // delivered by this pumping, so a test must wait here; sleeping would bring no answer.
    bool framesUntil(const std::function<bool()>& done)
    {
        // What a frame does for these: the HTTP answers, then the host's posts.
        return httptest::waitFor(done, [] {
            QMHttp::shared()->handleCallback();
            engine::HostEventQueue::shared().drain();
        });
    }

    httptest::LoopbackServer m_server;
    int m_tokenStatus = 200;
    // The counters are atomic because httplib runs the handlers on its own threads while the test
    // reads them.
    std::atomic<int> m_uploads{0};
    std::atomic<int> m_tokens{0};
    bool m_uploadFails = false;
    std::string m_token;
    std::string m_uploaded;
    std::string m_savedServer;
    std::string m_savedSite;
};

TEST_F(VideoUploadTest, UploadReportsProgressThenFinishWithTheVideoAddresses)
{
    MessageLog log;
    VideoManager* manager = VideoManager::shared();
    manager->upload(VideoManager::videoPath(), true, 4);
    // Waits for either end, so a failed upload shows at once instead of running into the time
    // limit.
    ASSERT_TRUE(framesUntil([&] { return log.has(QMMessageUploadFinished) || log.has(QMMessageUploadFailed); }));
    EXPECT_FALSE(log.has(QMMessageUploadFailed));
    EXPECT_TRUE(log.has(QMMessageUploadProgress));
    // No progress message may follow the end.
    EXPECT_EQ(log.entries.back().first, QMMessageUploadFinished);
    for (const auto& [id, value] : log.entries)
        if (id == QMMessageUploadProgress) {
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 100);
        }
    // The site got the plain text, so the client decrypted the token before passing it on.
    EXPECT_EQ(m_token, "token-0123456789abcdef");
    EXPECT_EQ(m_uploaded.size(), 300000u);
    EXPECT_FALSE(manager->getUploading());
    // The id in the server's JSON answer, with id_ in front, completes the address.
    EXPECT_EQ(manager->getYoukuUrl(), m_server.url("/video/id_XNDk5"));
    // rfind with position 0 tests whether the address starts with this text; the title after it is
    // compared separately.
    EXPECT_EQ(manager->getVideoUrl().rfind(m_server.url("/index.html?vid=XNDk5&title="), 0), 0u)
        << manager->getVideoUrl();
    // The count the caller gave, not the last round's.
    EXPECT_EQ(manager->getVideoUrl().substr(manager->getVideoUrl().find("&title=") + 7),
              VideoManager::shareTitle(PlayRound::shared()->getChannel(), 4));
}

TEST_F(VideoUploadTest, ATokenArrivingAfterTheStopStartsNothing)
{
    MessageLog log;
    VideoManager* manager = VideoManager::shared();
    manager->upload(VideoManager::videoPath(), false, 1);
    manager->stopUpload();
    // The next upload's token comes after the stopped one's.
    manager->upload(VideoManager::videoPath(), false, 2);
    ASSERT_TRUE(framesUntil([&] { return log.has(QMMessageUploadFinished) || log.has(QMMessageUploadFailed); }));
    EXPECT_TRUE(log.has(QMMessageUploadFinished));
    // Two tokens were asked for but one file was sent, so the stopped upload's token was dropped.
    EXPECT_EQ(m_uploads.load(), 1);

    manager->upload(VideoManager::videoPath(), false, 3);
    manager->stopUpload();
    // Registered after the stop, so messages of the earlier upload are not in it.
    MessageLog after;
    // Some frames after the stopped token's answer: nothing reached the site or the screens.
    int frames = 0;
    // Two tokens were asked for above, so the third belongs to the upload just stopped. The frames
    // are counted from the moment it reaches the server, and more than 50 must pass in silence.
    ASSERT_TRUE(framesUntil([&] { return m_tokens.load() >= 3 && ++frames > 50; }));
    EXPECT_TRUE(after.entries.empty());
    EXPECT_EQ(m_uploads.load(), 1);
}

TEST_F(VideoUploadTest, FailuresPostMessageTwo)
{
    struct Case {
        int tokenStatus;
        bool uploadFails;
        bool reachesSite;
    };
    // First the game server refuses the token and the site sees nothing; then the token is fine
    // and the site takes the file but answers 500.
    for (const Case& c : {Case{500, false, false}, Case{200, true, true}}) {
        SCOPED_TRACE(c.tokenStatus);
        m_tokenStatus = c.tokenStatus;
        m_uploadFails = c.uploadFails;
        // Whether the site was reached is read from this string, so the previous case must leave
        // it empty.
        m_uploaded.clear();
        MessageLog log;
        VideoManager::shared()->upload(VideoManager::videoPath(), false, 0);
        ASSERT_TRUE(framesUntil([&] { return log.has(QMMessageUploadFailed); }));
        EXPECT_FALSE(log.has(QMMessageUploadFinished));
        EXPECT_FALSE(VideoManager::shared()->getUploading());
        EXPECT_EQ(!m_uploaded.empty(), c.reachesSite);
        // Ends whatever this case still has running and delivers its last posts, so that nothing
        // reaches the next case's log.
        if (m_host.media())
            m_host.media()->waitForUpload();
        engine::HostEventQueue::shared().drain();
    }
}

} // namespace
