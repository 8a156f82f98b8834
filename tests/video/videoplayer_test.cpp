/*
 * Checks VideoPlayer from two sides. With a FakeHost the tests look at the calls the node makes to
 * the Java helper and feed events back by index. With a DesktopHost a recorded clip is really
 * decoded, drawn and read back from the screen, once from a file and once from a local server.
 * Both fixtures attach a view to the director, put their host in place and register the natives
 * before any player is created, and undo this before the render test closes.
 */
#include "video_test_support.h"

#include "render/RenderTestSupport.h"

#include "video/VideoManager.h"
#include "video/VideoPlayer.h"
#include "video/VideoPlayerNatives.h"
#include "video/VideoviewDelegate.h"

#include "engine/platform/Director.h"
#include "engine/platform/HostEventQueue.h"
#include "engine/render/DirectorView.h"
#include "engine/render/GLView.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "host/DesktopHost.h"
#include "host/FakeHost.h"
#include "host/JavaBridge.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Point;
using engine::RefPtr;
using engine::Size;

namespace {

constexpr const char* kHelper = VideoPlayer::kHelperClass;

// The player reads the screen through the director's view.
void attachView(engine::GLView* view, Size design)
{
    engine::Director::getInstance()->setDesignResolutionSize(design.width, design.height);
    engine::attachViewToDirector(view);
}

void detachView()
{
    // The director is shared and outlives the fixture's view, so it must not keep it.
    engine::attachViewToDirector(nullptr);
    engine::Director::getInstance()->reset();
}

class VideoPlayerTest : public rendertest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        attachView(m_view, m_view->getFrameSize());
        // The answer becomes the player's index, by which events find their node; the number
        // itself is arbitrary.
        m_fake.answer(kHelper, "createVideoWidget", host::Value(7));
        VideoPlayerRegisterNatives();
    }
    void TearDown() override
    {
        m_fake.uninstall();
        detachView();
        RenderTest::TearDown();
    }
    // Turns a setVideoRect call into integers: the player's index, then left, top, width and
    // height.
    std::vector<int> rect(const host::StaticCall& call)
    {
        std::vector<int> out;
        for (const host::Value& v : call.args)
            out.push_back(v.toInt());
        return out;
    }

    host::FakeHost m_fake;
};

TEST_F(VideoPlayerTest, CommandsBeforeAFileNameReachNothing)
{
    RefPtr<VideoPlayer> player(VideoPlayer::create());
    ASSERT_TRUE(player);
    EXPECT_EQ(player->getVideoPlayerIndex(), 7);
    // Creating the player already made calls; they are dropped so that the check below sees just
    // the commands.
    m_fake.clearCalls();
    player->play();
    player->pause();
    player->resume();
    player->stop();
    player->seekTo(1);
    player->setVisible(false);
    EXPECT_EQ(player->captureImageAtTime(0), nullptr);
    EXPECT_EQ(player->currentPlaybackTime(), 0);
    // Without a file name or address the commands stop in the player, and the questions give null
    // and 0.
    EXPECT_TRUE(m_fake.calls().empty());

    player->setFileName("/x/tumblequiz.mp4");
    player->seekTo(2.5f);
    player->play();
    auto seeks = m_fake.calls(kHelper, "seekVideoTo");
    ASSERT_EQ(seeks.size(), 1u);
    // Seconds become whole milliseconds.
    EXPECT_EQ(seeks[0].args[1].toInt(), 2500);
    auto urls = m_fake.calls(kHelper, "setVideoUrl");
    ASSERT_EQ(urls.size(), 1u);
    // The second argument is the kind of source: 0 for a file, 1 for an address, as checked
    // further down.
    EXPECT_EQ(urls[0].args[1].toInt(), 0);
    EXPECT_EQ(urls[0].arg(2), "/x/tumblequiz.mp4");
    EXPECT_EQ(m_fake.calls(kHelper, "startVideo").size(), 1u);
    player->setURL("http://127.0.0.1/v.mp4");
    EXPECT_EQ(player->getVideoSource(), 1);
    EXPECT_EQ(m_fake.calls(kHelper, "setVideoUrl").back().args[1].toInt(), 1);
}

TEST_F(VideoPlayerTest, EventsSetTheFlagsAndReachTheListenerByIndex)
{
    RefPtr<VideoPlayer> player(VideoPlayer::create());
    std::vector<VideoPlayer::EventType> seen;
    player->addEventListener([&seen](engine::Ref*, VideoPlayer::EventType event) { seen.push_back(event); });

    // The events go in as numbers, as the Java side sends them: 0 is playing, 1 paused and 3
    // completed.
    VideoPlayer::dispatchEvent(7, 0);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FALSE(player->getIsStoped());
    VideoPlayer::dispatchEvent(7, 1); // paused leaves the flags
    EXPECT_TRUE(player->isPlaying());
    VideoPlayer::dispatchEvent(7, 3);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(player->getIsStoped());
    VideoPlayer::dispatchEvent(8, 0); // no node under that index
    VideoPlayer::dispatchEvent(7, 9); // no such event
    // Five events went in and three came out: the unknown index and the unknown number reached no
    // listener.
    EXPECT_EQ(seen, (std::vector<VideoPlayer::EventType>{VideoPlayer::EventType::PLAYING,
                                                          VideoPlayer::EventType::PAUSED,
                                                          VideoPlayer::EventType::COMPLETED}));
    player = nullptr;
    // The pool may still hold a reference after the RefPtr has let go. Once both are gone, the
    // player leaves the index table and removes its widget.
    m_pool.clear();
    EXPECT_EQ(VideoPlayer::playerForIndex(7), nullptr);
    EXPECT_EQ(m_fake.calls(kHelper, "removeVideoWidget").size(), 1u);
}

TEST_F(VideoPlayerTest, RectangleFollowsScaledAndMovedParentsInScreenPixels)
{
    // Design half the frame: two screen pixels per design point.
    const Size frame = m_view->getFrameSize();
    attachView(m_view, Size(frame.width / 2, frame.height / 2));
    const Size win = engine::Director::getInstance()->getWinSize();
    RefPtr<engine::Node> parent(engine::Node::create());
    parent->setPosition(Point(20, 10));
    parent->setScale(0.5f);
    VideoPlayer* player = VideoPlayer::create();
    player->setContentSize(Size(100, 60));
    player->setAnchorPoint(Point(0, 0));
    // The parent's scale and position put the corner at (20 + 40 * 0.5, 10 + 30 * 0.5) = (40, 25),
    // and the size shrinks to 50 x 30 points, which is 100 x 60 pixels.
    player->setPosition(Point(40, 30));
    parent->addChild(player);
    m_fake.clearCalls();
    parent->visit();

    auto rects = m_fake.calls(kHelper, "setVideoRect");
    ASSERT_EQ(rects.size(), 1u);
    // World: (40, 25) to (90, 55) in design points.
    const float left = frame.width / 2 + (40 - win.width / 2) * 2;
    // Screen rows run downwards, so the top comes from the node's upper edge at 55.
    const float top = frame.height / 2 - (55 - win.height / 2) * 2;
    EXPECT_EQ(rect(rects[0]), (std::vector<int>{7, static_cast<int>(left), static_cast<int>(top), 100, 60}));

    // Moved by an action or a setter: the next draw follows.
    parent->setPosition(Point(30, 10));
    parent->visit();
    // Ten points to the right are 20 pixels.
    EXPECT_EQ(m_fake.calls(kHelper, "setVideoRect").back().args[1].toInt(), static_cast<int>(left + 20));

    // Full screen is sent once, however often it is switched on or drawn.
    m_fake.clearCalls();
    player->setFullScreenEnabled(true);
    player->setFullScreenEnabled(true);
    parent->visit();
    parent->visit();
    rects = m_fake.calls(kHelper, "setVideoRect");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rect(rects[0]),
              (std::vector<int>{7, 0, 0, static_cast<int>(frame.width), static_cast<int>(frame.height)}));
}

struct ViewCreated : VideoviewDelegate {
    void onCreateVideoviewSuccess() override { ++count; }
    int count = 0;
};

// The desktop host's native view: a recorded clip decoded and drawn over
// the frame where the node is.
class DesktopVideoViewTest : public rendertest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        attachView(m_view, m_view->getFrameSize());
        m_host.install();
        VideoPlayerRegisterNatives();
    }
    void TearDown() override
    {
        // The delegate is a local of the test body, so the shared manager must drop it.
        VideoManager::shared()->setVideoviewDelegate(nullptr);
        m_host.uninstall();
        host::JavaBridge::shared().unregisterNative(kHelper, "nativeExecuteVideoCallback");
        host::JavaBridge::shared().unregisterNative(kHelper, "createVideoviewSuccess");
        detachView();
        RenderTest::TearDown();
    }
    // One frame of the game loop. Waiting host events are delivered first, the visit then sends
    // the node's rectangle, and the clip is drawn last so that it lies over the scene. Time moves
    // on by 1/30 s a call, whatever the real clock says.
    void frame(engine::Node* root)
    {
        engine::HostEventQueue::shared().drain();
        root->visit();
        m_host.videoView()->drawFrame(1.0f / 30);
    }

    host::DesktopHost m_host;
};

TEST_F(DesktopVideoViewTest, PlaysTheClipIntoTheNodesRectangleAndReportsItsEnd)
{
    const std::string path = videotest::tempDir("view") + "clip.mp4";
    ASSERT_TRUE(videotest::recordClip(path, 64, 48, 1.0, 255, 0, 0)); // blue
    ViewCreated created;
    VideoManager::shared()->setVideoviewDelegate(&created);

    RefPtr<engine::Node> root(engine::Node::create());
    VideoPlayer* player = VideoPlayer::create();
    player->setContentSize(Size(80, 60));
    player->setAnchorPoint(Point(0, 0));
    player->setPosition(Point(10, 10));
    root->addChild(player);
    std::vector<VideoPlayer::EventType> seen;
    player->addEventListener([&seen](engine::Ref*, VideoPlayer::EventType e) { seen.push_back(e); });
    // The notice that the view exists comes through the queue, so it has to be drained before the
    // count is right.
    engine::HostEventQueue::shared().drain();
    EXPECT_EQ(created.count, 1);

    player->setFileName(path);
    player->play();
    frame(root.get());
    EXPECT_TRUE(player->isPlaying());
    std::vector<unsigned char> rgba;
    ASSERT_TRUE(m_view->readPixels(rgba));
    const int width = static_cast<int>(m_view->getFrameSize().width);
    const int height = static_cast<int>(m_view->getFrameSize().height);
    // The node covers (10, 10) to (90, 70), and this is its middle, (50, 40) counted from the
    // bottom.
    const engine::Color4B inside = rendertest::pixelAt(rgba, width, 50, height - 40); // rows from the top
    // Wide limits, as video coding does not keep colours exact.
    EXPECT_GT(inside.b, 180);
    EXPECT_LT(inside.r, 80);
    // A point outside the rectangle must not show the clip's colour.
    EXPECT_FALSE(rendertest::colorNear(rendertest::pixelAt(rgba, width, 200, height - 200), inside, 40));

    RefPtr<engine::Image> grab(player->captureImageAtTime(0.5f));
    ASSERT_TRUE(grab);
    // The grabbed picture has the clip's own width, not the node's 80.
    EXPECT_EQ(grab->getWidth(), 64);

    player->seekTo(0.9f);
    // From 0.9 s a clip of one second ends after about three frames; the limit of ten keeps a
    // player that does not stop from hanging the test.
    for (int i = 0; i < 10 && !player->getIsStoped(); ++i)
        frame(root.get());
    EXPECT_TRUE(player->getIsStoped());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), VideoPlayer::EventType::PLAYING);
    EXPECT_EQ(seen.back(), VideoPlayer::EventType::COMPLETED);
    EXPECT_GE(player->currentPlaybackTime(), 0.9);
}

TEST_F(DesktopVideoViewTest, PlaysAVideoOfTheLocalServerByItsUrl)
{
    const std::string dir = videotest::tempDir("served");
    ASSERT_TRUE(videotest::recordClip(dir + "clip.mp4", 64, 48, 0.5));
    DevServer::Options options;
    // Port 0 lets the system pick a free one, so the address is asked for after the start.
    options.port = 0;
    options.settingsPath = std::string(TQ_SOURCE_DIR) + "/res/settings.json";
    options.videoDir = dir;
    DevServer server(options);
    ASSERT_TRUE(server.load() && server.start()) << server.error();

    RefPtr<engine::Node> root(engine::Node::create());
    VideoPlayer* player = VideoPlayer::create();
    player->setContentSize(Size(64, 48));
    root->addChild(player);
    // Files of videoDir are served under this path.
    player->setURL(server.baseUrl() + "video/files/clip.mp4");
    player->play();
    frame(root.get());
    EXPECT_TRUE(player->isPlaying());
    RefPtr<engine::Image> grab(player->captureImageAtTime(0.2f));
    ASSERT_TRUE(grab);
    EXPECT_EQ(grab->getHeight(), 48);
    // Half a second is about 15 frames, so 30 leave room to reach the end.
    for (int i = 0; i < 30 && !player->getIsStoped(); ++i)
        frame(root.get());
    EXPECT_TRUE(player->getIsStoped());
    server.stop();
}

} // namespace
