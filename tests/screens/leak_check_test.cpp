#include "screens_support.h"

#include "screens/main/ChannelPackNode.h"
#include "screens/main/ChannelsLayer.h"
#include "screens/main/MainLayer.h"
#include "screens/main/MainScene.h"
#include "screens/main/PackEntranceLayer.h"

#include "round/PlayLayer.h"

#include "video/CaptureManager.h"
#include "video/VideoManager.h"

#include "game/MetaData.h"
#include "game/MissionManager.h"
#include "game/Player.h"

#include "host/JavaBridge.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/input/InputInjection.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr const char* kActivity = "com/pelmarigons/tumblequiz/GameActivity";
constexpr const char* kStringSignature = "()Ljava/lang/String;";
constexpr int kVideoWidth = 160;
constexpr int kVideoHeight = 120;

// Screens that run on and on must not pile up engine objects: after a
// settling time, a few hundred more frames end with as many live objects as
// they started with.
class LeakCheck : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        // The recording goes to external storage of this test's own, not one
        // that tests running beside it read.
        const char* home = std::getenv("TUMBLEQUIZ_HOME");
        m_savedHome = home ? std::optional<std::string>(home) : std::nullopt;
        setenv("TUMBLEQUIZ_HOME", uitest::tempDir("home").c_str(), 1);
        host::JavaBridge& bridge = host::JavaBridge::shared();
        bridge.registerStatic(kActivity, "getVideoWidth", kStringSignature,
                              [](const std::vector<host::Value>&) { return host::Value(std::to_string(kVideoWidth)); });
        bridge.registerStatic(kActivity, "getVideoHeight", kStringSignature,
                              [](const std::vector<host::Value>&) { return host::Value(std::to_string(kVideoHeight)); });
        VideoManager::resetVideoSize();
        (void)Player::shared()->load();
        // Past the first round's tutorial.
        Player::shared()->setFreshPlayerState(TQFreshPlayerStateTutorialDone);
        MissionManager::getInstance()->setFriendFaceNum(0);
        MainLayer::registerWithMainScene();
        MainLayer::setShowGuide();
    }
    void TearDown() override
    {
        CaptureManager::shared()->stop();
        host::JavaBridge& bridge = host::JavaBridge::shared();
        bridge.unregister(kActivity, "getVideoWidth", kStringSignature);
        bridge.unregister(kActivity, "getVideoHeight", kStringSignature);
        VideoManager::resetVideoSize();
        MainScene::setMainLayerFactory(nullptr);
        std::remove(Player::saveFilePath().c_str());
        if (m_savedHome)
            setenv("TUMBLEQUIZ_HOME", m_savedHome->c_str(), 1);
        else
            unsetenv("TUMBLEQUIZ_HOME");
        ScreensTest::TearDown();
    }

    MainLayer* start()
    {
        MainScene* hub = MainScene::createWithMainLayer();
        if (!hub)
            return nullptr;
        director()->runWithScene(hub);
        seconds(2.5f);
        return hub->getMainLayer();
    }
    // Frames with the phone upright on the forehead and, while a capture
    // runs, one camera frame each.
    void filmedFrames(int n)
    {
        for (int i = 0; i < n; ++i) {
            input::injectAcceleration(0, -0.9, 0);
            m_timeMs += 16;
            CaptureManager::shared()->onCaptureVideo(m_camera.data(), m_camera.size(), m_timeMs);
            frames(1);
        }
    }
    long liveAfter(int n, bool filmed)
    {
        filmed ? filmedFrames(n) : frames(n);
        return Ref::liveObjects();
    }

    std::vector<unsigned char> m_camera = std::vector<unsigned char>(kVideoWidth * kVideoHeight * 4, 90);
    std::uint32_t m_timeMs = 1000;
    std::optional<std::string> m_savedHome;
};

TEST_F(LeakCheck, MainScreenHoldsItsObjectCountOverHundredsOfFrames)
{
    MainLayer* main = start();
    ASSERT_NE(main, nullptr);
    const long settled = liveAfter(60, false);
    EXPECT_EQ(liveAfter(300, false), settled);
}

TEST_F(LeakCheck, FilmedRoundScreenHoldsItsObjectCountOverHundredsOfFrames)
{
    MainLayer* main = start();
    ASSERT_NE(main, nullptr);
    // A deck of the tables (the shelf's first card is the tutorial).
    const std::string name = MetaData::shared()->getChannelNameByIndex().at(1);
    auto* pack = main->getChannelsLayer()->getDictionary()->at<ChannelPackNode>(name);
    ASSERT_NE(pack, nullptr) << name;
    main->onChannelsPackClicked(pack);
    seconds(1.5f);
    ASSERT_NE(main->getPackEntranceLayer(), nullptr);
    main->onPlay(main->getPackEntranceLayer());
    PlayLayer* round = main->getPlayLayer();
    ASSERT_NE(round, nullptr);
    // Through the countdown to the first word, filmed from the start.
    filmedFrames(5 * 60);
    ASSERT_EQ(round->getState(), PlayLayer::StateWordShown);
    ASSERT_TRUE(CaptureManager::shared()->isStarted());
    const long settled = liveAfter(60, true);
    EXPECT_EQ(liveAfter(300, true), settled);
    EXPECT_EQ(round->getState(), PlayLayer::StateWordShown) << "one word on show all along";
}

} // namespace
