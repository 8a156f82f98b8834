/*
 * Runs a capture from camera to MP4 inside one process, with DesktopHost standing in for the
 * device and its camera. Delivered frames and audio go into the shared HostEventQueue, and
 * draining that queue on the test's thread is what hands them to CaptureManager, which feeds the
 * preview, the renderer and the recorder. The fixture turns the camera's own timing off, so a test
 * decides exactly how many frames arrive between start, resumeRecording and stop. CaptureManager,
 * VideoManager, FileUtils and the queue are shared across tests, so SetUp saves or resets what it
 * changes and TearDown puts it back. The camera test at the end does without the fixture and lets
 * the camera run in real time.
 */
#include "video_test_support.h"

#include "render/RenderTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/HostEventQueue.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "host/DesktopHost.h"
#include "video/CaptureManager.h"
#include "video/PreviewLayer.h"
#include "video/VideoManager.h"
#include "video/VideoRecorderAndroid.h"
#include "video/VideoRender.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A round's capture on the desktop host's camera, frames delivered by hand.
class CaptureTest : public rendertest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // getenv returns null for an unset variable, and a std::string must not be built from
        // null. Unset is stored as empty, which TearDown turns back into unsetenv.
        m_savedHome = std::getenv("TUMBLEQUIZ_HOME") ? std::getenv("TUMBLEQUIZ_HOME") : "";
        const std::string home = videotest::tempDir("home");
        setenv("TUMBLEQUIZ_HOME", home.c_str(), 1);
        m_searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(std::string(TQ_BINARY_DIR) + "/");
        m_savedWritable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(home + "files/");
        // The size is given as text, as settings are, and is in place before install. Other keys
        // get an empty string.
        m_host.setSettings([](const std::string& key) {
            if (key == "cameraWidth")
                return std::string("64");
            if (key == "cameraHeight")
                return std::string("48");
            return std::string();
        });
        m_host.install();
        // Without this the camera would also deliver frames by the clock, and the exact slot
        // counts in the tests would depend on the machine's speed.
        m_host.camera()->setRealTime(false);
        // The video size is kept between calls, so a size left by an earlier test has to be
        // dropped before the 64 by 48 of this host can take effect.
        VideoManager::resetVideoSize();

        m_capture = CaptureManager::shared();
        m_capture->setIsCaptureAvailable(true);
        m_capture->setPreview(PreviewLayer::create());
        engine::Layer* overlay = engine::Layer::create();
        overlay->setContentSize(engine::Size(64, 48));
        m_capture->setOverlay(overlay);
        m_capture->setAnimateLayer(nullptr);
    }
    void TearDown() override
    {
        // Capture stops while the camera and the host are still installed. The queue is cleared
        // after the host is gone, so events left over from this test cannot run in the next one.
        m_capture->stop();
        m_capture->setIsCaptureAvailable(true);
        m_capture->setPreview(nullptr);
        m_capture->setOverlay(nullptr);
        m_host.uninstall();
        engine::HostEventQueue::shared().clear();
        VideoManager::resetVideoSize();
        engine::FileUtils::getInstance()->setWritablePath(m_savedWritable);
        engine::FileUtils::getInstance()->setSearchPaths(m_searchPaths);
        if (m_savedHome.empty())
            unsetenv("TUMBLEQUIZ_HOME");
        else
            setenv("TUMBLEQUIZ_HOME", m_savedHome.c_str(), 1);
        RenderTest::TearDown();
    }
    // What the camera and microphone deliver, run on the main loop.
    void deliver(int frames, int audioPerFrame = 2)
    {
        // Draining after each frame has the frame and its audio handled before the next frame is
        // produced, as a main loop that keeps up would do.
        for (int i = 0; i < frames; ++i) {
            m_host.camera()->deliverFrame();
            for (int a = 0; a < audioPerFrame; ++a)
                m_host.camera()->deliverAudio();
            engine::HostEventQueue::shared().drain();
        }
    }

    host::DesktopHost m_host;
    CaptureManager* m_capture = nullptr;
    std::string m_savedHome;
    std::string m_savedWritable;
    std::vector<std::string> m_searchPaths;
};

TEST_F(CaptureTest, StartedPausedThenResumedRecordsAnMp4)
{
    // The texture's address serves as the mark: as long as the preview returns the same pointer,
    // no camera picture has reached it.
    engine::Texture2D* blank = m_capture->getPreview()->getTexture();
    deliver(1);
    EXPECT_EQ(m_capture->getPreview()->getTexture(), blank) << "frames before start change nothing";

    ASSERT_TRUE(m_capture->start());
    EXPECT_TRUE(m_capture->getIsPaused());
    EXPECT_TRUE(m_host.camera()->isStarted());
    deliver(3);
    EXPECT_NE(m_capture->getPreview()->getTexture(), blank) << "the preview shows paused frames";

    m_capture->resumeRecording();
    // The photo is requested before frames arrive and is taken while they are rendered, so
    // getVideoImg can be checked once deliver returns.
    m_capture->takePhoto();
    deliver(12);
    EXPECT_NE(VideoManager::shared()->getVideoImg(), nullptr);
    ASSERT_NE(m_capture->getRecorder(), nullptr);
    EXPECT_TRUE(m_capture->getRecorder()->isRecording());
    m_capture->stop();
    EXPECT_FALSE(m_host.camera()->isStarted());
    EXPECT_FALSE(m_capture->isStarted());
    // Frames after stop must not reach the file. With these two and the three paused ones left
    // out, the twelve resumed frames are the twelve slots counted below.
    deliver(2);

    videotest::Probe probe = videotest::probe(VideoManager::videoPath());
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.width, 64);
    EXPECT_EQ(probe.height, 48);
    // Only the resumed frames are encoded, the paused ones are not.
    EXPECT_EQ(probe.videoSlots.size(), 12u);
    EXPECT_GT(probe.audioPackets, 0);
    // The picture sits in the shared VideoManager and would otherwise still be there for the next
    // test.
    VideoManager::shared()->setVideoImg(nullptr);
}

TEST_F(CaptureTest, TheFrameAfterTheLastFrameNoticeEndsTheCapture)
{
    m_capture->start();
    m_capture->resumeRecording();
    deliver(5);
    // The notice does not end the capture by itself. The next delivered frame does, and it also
    // writes the closing picture, so five frames plus one give six slots. The three frames
    // delivered after that add nothing.
    engine::NotificationCenter::getInstance()->postNotification("record_LastFrame");
    deliver(1);
    EXPECT_FALSE(m_capture->isStarted());
    EXPECT_EQ(m_capture->getRender(), nullptr);
    deliver(3);
    videotest::Probe probe = videotest::probe(VideoManager::videoPath());
    ASSERT_TRUE(probe.opened);
    // The last one is the previous picture again at its own time.
    EXPECT_EQ(probe.videoSlots.size(), 6u) << ::testing::PrintToString(probe.videoSlots);
}

TEST_F(CaptureTest, NoCameraShowsItsMessageOnceAndLaterStartsDoNothing)
{
    engine::clearMessageBoxHistory();
    // The call enters the way the Java side would report a missing camera. The second report must
    // find the message already shown, which is why the history holds a single entry.
    host::JavaBridge::shared().callNative(CaptureManager::kNativeClass, "onCaptureInitFailed");
    host::JavaBridge::shared().callNative(CaptureManager::kNativeClass, "onCaptureInitFailed");
    ASSERT_EQ(engine::getMessageBoxHistory().size(), 1u);
    EXPECT_EQ(engine::getMessageBoxHistory()[0].text, CaptureManager::kNoCameraText);
    EXPECT_FALSE(m_capture->getIsCaptureAvailable());
    // start returns true even though nothing runs, so its result does not tell whether a capture
    // is under way; isStarted does.
    EXPECT_TRUE(m_capture->start());
    EXPECT_FALSE(m_capture->isStarted());
    EXPECT_FALSE(m_host.camera()->isStarted());
}

} // namespace

namespace {

TEST(DesktopCameraTest, FilmsAPictureFileAndDeliversOnItsOwnInRealTime)
{
    engine::HostEventQueue::shared().clear();
    host::DesktopCamera camera(64, 48);
    const std::vector<std::uint8_t> scene = camera.nextFrame();
    ASSERT_TRUE(camera.setSource(TQ_SOURCE_DIR "/tests/facedetect/data/astronaut.png"));
    const std::vector<std::uint8_t> picture = camera.nextFrame();
    ASSERT_EQ(picture.size(), 64u * 48 * 4);
    EXPECT_NE(picture, scene);
    EXPECT_EQ(camera.nextFrame(), picture) << "a picture is the same every frame";
    EXPECT_FALSE(camera.setSource(TQ_SOURCE_DIR "/no/such/file.mp4"));

    camera.start();
    // Waits up to five seconds, 500 times 10 ms, for three queued events, and leaves early once
    // they are there. Nothing drains the queue here, so pending can only grow while the camera
    // runs.
    for (int i = 0; i < 500 && engine::HostEventQueue::shared().pending() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    camera.stop();
    EXPECT_GE(engine::HostEventQueue::shared().pending(), 3u);
    // The queue is shared, and these undelivered events would otherwise run in whichever test
    // drains it next.
    engine::HostEventQueue::shared().clear();
}

} // namespace
