/*
 * Starts GameApplication against a faked native side and checks what shows from outside: the
 * native commands sent, the scene that runs, the messages posted and the launch count. The fixture
 * writes a small set of tables, then each test calls run() itself, after setting any clock or
 * stored value that start-up has to see. Time moves only through frames(), and a login answer
 * comes only when a test fires it through m_fake. The managers used here are shared singletons, so
 * what a test registers with them it also removes.
 */
#include "game_support.h"

#include "game/GameApplication.h"
#include "game/MissionManager.h"
#include "game/SceneManager.h"

#include "engine/platform/Scheduler.h"
#include "engine/scene/Scene.h"
#include "framework/QMHttp.h"
#include "framework/QMMessage.h"
#include "framework/QMMessageManager.h"
#include "framework/QMNativeInterface.h"
#include "framework/QMPlatform.h"
#include "framework/QMPlatformImpl.h"

#include <algorithm>

using namespace gametest;

namespace {

// One frame at 60 per second, so 60 frames make about one second of game time.
constexpr float kFrame = 1.0f / 60;

// Keeps the ids in order of arrival, so a test can compare the sequence and not just whether a
// message came.
struct MessageLog : engine::Ref {
    std::vector<int> ids;
    void onMessage(QMMessage* message) { ids.push_back(message->getId()); }
};

class StartUpTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The category name inside the first table is also the key of the second, so the two must
        // be changed together.
        writeTables(R"([{"name":"动物世界","order":1,"price":-1,"channelTag":1,"cover":"c.jpg","description":"",)"
                    R"("missionType":0,"category":[["动物世界·猫科",1]]}])",
                    "{\"动物世界·猫科\":" + category("猫", 60) + "}");
        QMRegisterNatives();
        // Counting the calls lets a test tell "not yet" from "exactly once", which the running
        // scene alone would not show.
        m_app.setFirstSceneFactory([this] {
            ++m_scenesMade;
            return engine::Scene::create();
        });
    }
    void TearDown() override
    {
        QMHttp::shared()->stop();
        // The platform object outlives this fixture and its m_app, so the delegate is cleared.
        QMPlatform::shared()->setPlatformDelegate(nullptr);
        GameTest::TearDown();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance()->drawFrame(kFrame);
    }

    GameApplication m_app;
    int m_scenesMade = 0;
};

} // namespace

TEST_F(StartUpTest, ServicesStartInOrderAndTheLoginLeavesDuringStartUp)
{
    ASSERT_EQ(m_app.run(), 0);
    std::vector<std::string> commands = m_fake.commands();
    // Index of a command's first occurrence, or commands.size() if it was never sent.
    auto at = [&](const std::string& command) {
        return std::find(commands.begin(), commands.end(), command) - commands.begin();
    };
    const char* order[] = {"QMShareRegisterApp", "PlatformSetAppIdAndKey", "PlatformUpdateVersion", "PlatformLogin",
                           "QMUmengStartWithAppKey", "QMUmengUpdateConfig"};
    // The size check covers the second name of each pair. A missing first name gets index size(),
    // so the comparison with the next one fails.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        ASSERT_LT(at(order[i]), static_cast<long>(commands.size())) << order[i] << " was not sent";
        EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i - 1] << " before " << order[i];
    }
    EXPECT_TRUE(engine::Director::getInstance()->getScheduler()->isTargetPaused(SceneManager::getInstance()) == false);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr) << "start-up shows no scene";
    EXPECT_EQ(MissionManager::getInstance()->getLaunchedNum(), 1);
}

TEST_F(StartUpTest, EveryLoginAnswerOpensTheFirstScene)
{
    for (const char* answer : {"success", "fail", "cancel"}) {
        m_scenesMade = 0;
        // Drops the scene opened by the previous answer, which would otherwise satisfy the
        // running-scene check below.
        engine::Director::getInstance()->reset();
        ASSERT_EQ(m_app.run(), 0);
        frames(2);
        EXPECT_EQ(m_scenesMade, 0) << "no scene before the login answer";
        m_fake.fireCallC("PlatformLogin", answer);
        frames(2);
        EXPECT_EQ(m_scenesMade, 1) << answer;
        EXPECT_NE(engine::Director::getInstance()->getRunningScene(), nullptr) << answer;
        QMHttp::shared()->stop();
    }
}

TEST_F(StartUpTest, BackgroundAndForegroundPostTheirMessages)
{
    ASSERT_EQ(m_app.run(), 0);
    engine::RefPtr<MessageLog> log(new MessageLog());
    // The new object already holds one reference and RefPtr adds its own; this leaves RefPtr as
    // the only owner.
    log->release();
    for (int id : {1024, 1025})
        QMMessageManager::shared()->registerObserver(id, log.get(), qmmessage_selector(MessageLog::onMessage));
    m_app.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    m_app.applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    // The ids follow the order of the two calls above, background then foreground, not the order
    // of registration.
    EXPECT_EQ(log->ids, (std::vector<int>{1025, 1024}));
    for (int id : {1024, 1025})
        QMMessageManager::shared()->unregisterObserver(id, log.get(), qmmessage_selector(MessageLog::onMessage));
}

TEST_F(StartUpTest, TheLaunchCountStopsAtTen)
{
    // A second launch on the same day: no daily reset in between.
    engine::Director::getInstance()->setWallClockMs(utcMs(2026, 12, 26, 15, 0, 0));
    // Stored before run(), which does the counting: 10 must stay 10, where a plain increment would
    // give 11.
    engine::UserDefault::getInstance()->setDoubleForKey("LaunchedTime", double(utcMs(2026, 12, 26, 9, 0, 0)));
    engine::UserDefault::getInstance()->setIntegerForKey("LaunchedNum", 10);
    ASSERT_EQ(m_app.run(), 0);
    EXPECT_EQ(MissionManager::getInstance()->getLaunchedNum(), 10);
}

TEST_F(StartUpTest, TheFirstMidnightComesAfterTheSecondsLeftInTheDay)
{
    struct Observer : engine::Ref {
        int posts = 0;
        void onMidnight(engine::Ref*) { ++posts; }
    };
    engine::RefPtr<Observer> observer(new Observer());
    observer->release();
    // Thirty seconds before midnight, set before run() so that start-up sees this time.
    engine::Director::getInstance()->setWallClockMs(utcMs(2026, 12, 26, 23, 59, 30));
    ASSERT_EQ(m_app.run(), 0);
    engine::NotificationCenter::getInstance()->addObserver(
        observer.get(), static_cast<engine::SEL_CallFuncO>(&Observer::onMidnight), "NotificationReachZeroHour", nullptr);
    // 29 * 60 = 1740 frames are 29 seconds, one short of midnight. The next 61 bring the total to
    // 1801, just over 30 seconds; the one extra frame allows for rounding in the summed frame
    // times.
    frames(29 * 60);
    EXPECT_EQ(observer->posts, 0);
    frames(61);
    EXPECT_EQ(observer->posts, 1);
    engine::NotificationCenter::getInstance()->removeAllObservers(observer.get());
}
