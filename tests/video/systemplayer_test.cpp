/*
 * Plays videos through NKSystemVideoPlayer and follows the end notice back to a listener. A play
 * request goes out through the Java bridge to the desktop host, whose player runs as frames are
 * drawn, and the end returns as the native call onVideoPlayFinished. The shared player then passes
 * its current tag and the flag to the delegate. RecordingListener keeps these ends in order, so
 * tests can check how many came as well as what they carried.
 */
#include "render/RenderTestSupport.h"

#include "video/NKSystemVideoPlayer.h"
#include "video/NKSystemVideoPlayerDelegate.h"
#include "video/NKSystemVideoPlayerNatives.h"

#include "host/DesktopHost.h"
#include "host/DesktopVideoPlayer.h"
#include "host/JavaBridge.h"

#include "engine/base/String.h"
#include "engine/platform/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct RecordingListener : NKSystemVideoPlayerDelegate {
    // The tag is copied into a std::string, so an entry does not depend on the caller's characters
    // after the call returns.
    void onVideoPlayFinished(const char* tag, bool flag) override { ends.emplace_back(tag, flag); }
    std::vector<std::pair<std::string, bool>> ends;
};

class SystemVideoPlayerTest : public rendertest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        m_host.install();
        m_player = NKSystemVideoPlayer::shared();
        EXPECT_TRUE(m_player->init());
        NKSystemVideoPlayerRegisterNatives();
    }
    void TearDown() override
    {
        // The shared player outlives the fixture, while m_listener does not, so init runs again
        // here before the listener is destroyed.
        EXPECT_TRUE(m_player->init());
        m_host.uninstall();
        host::JavaBridge::shared().unregisterNative(NKSystemVideoPlayer::kJavaClass, "onVideoPlayFinished");
        RenderTest::TearDown();
    }
    void frames(int n)
    {
        // Advances the engine by n steps of 1/60 s. Playing time is counted in drawn frames and
        // not by the clock, so several seconds of video pass at once.
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance()->drawFrame(1.0f / 60);
    }

    host::DesktopHost m_host;
    NKSystemVideoPlayer* m_player = nullptr;
    RecordingListener m_listener;
};

} // namespace

TEST_F(SystemVideoPlayerTest, EndReachesTheListenerAfterTheVideoWithTheLastTag)
{
    m_player->setDelegate(&m_listener);
    // Unreadable files "play" for the host's fallback length.
    m_player->playLocalVideo("res/videos/missing_a.mp4", "First", false);
    // Replaces the first video before any frame is drawn. From here the tag is Opening, and the
    // end of First must not be reported.
    m_player->playLocalVideo("res/videos/missing_b.mp4", "Opening", true);
    ASSERT_NE(m_player->getVideoTag(), nullptr);
    EXPECT_STREQ(m_player->getVideoTag()->getCString(), "Opening");

    frames(2);
    EXPECT_TRUE(m_listener.ends.empty()) << "the player is still open";
    frames(static_cast<int>(host::DesktopVideoPlayer::kFallbackSeconds * 60) + 2);
    ASSERT_EQ(m_listener.ends.size(), 1u) << "the replaced video reports no end";
    EXPECT_EQ(m_listener.ends[0], std::make_pair(std::string("Opening"), true));

    // Four more seconds of frames, to show that neither a late end of the replaced video nor a
    // repeat of this one arrives.
    frames(240);
    EXPECT_EQ(m_listener.ends.size(), 1u);
}

TEST_F(SystemVideoPlayerTest, EndWithoutListenerDoesNothingAndFlagPassesThrough)
{
    m_player->playLocalVideo("res/videos/opening_video.mp4", "Opening", false);
    host::JavaBridge& bridge = host::JavaBridge::shared();
    // The end is sent by hand and no frames are drawn, so the host's own player does not
    // interfere. called() confirms that the native method was found, which an empty list alone
    // would not prove.
    EXPECT_TRUE(bridge.callNative(NKSystemVideoPlayer::kJavaClass, "onVideoPlayFinished", {host::Value(true)}).called());
    EXPECT_TRUE(m_listener.ends.empty());

    m_player->setDelegate(&m_listener);
    // The tag from playLocalVideo is still in place after the first end, which nobody was
    // listening to, so this call reports Opening as well.
    bridge.callNative(NKSystemVideoPlayer::kJavaClass, "onVideoPlayFinished", {host::Value(false)});
    ASSERT_EQ(m_listener.ends.size(), 1u);
    EXPECT_EQ(m_listener.ends[0], std::make_pair(std::string("Opening"), false));
}

TEST_F(SystemVideoPlayerTest, PlayingWithoutTheJavaMethodShowsNothing)
{
    // With the host removed the play request has no Java method to reach, so no video starts and
    // no end can follow. The host is installed again at the end because TearDown uninstalls it.
    m_host.uninstall();
    m_player->setDelegate(&m_listener);
    m_player->playLocalVideo("res/videos/opening_video.mp4", "Opening", false);
    frames(400);
    EXPECT_TRUE(m_listener.ends.empty());
    m_host.install();
}

TEST(DesktopVideoPlayerTest, ReadsTheLengthOfAVideoFile)
{
    EXPECT_GT(host::DesktopVideoPlayer::durationOf(std::string(TQ_BINARY_DIR) + "/res/videos/opening_video.mp4"), 0.0);
    // A negative length means that the file could not be read, which keeps it apart from a real
    // duration. An empty path gives the same answer.
    EXPECT_LT(host::DesktopVideoPlayer::durationOf(std::string(TQ_SOURCE_DIR) + "/res/videos/none.mp4"), 0.0);
    EXPECT_LT(host::DesktopVideoPlayer::durationOf(""), 0.0);
}
