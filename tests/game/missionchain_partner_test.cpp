/*
 * Walks the partner mission chain from step 1 to its end at 5 against a faked Java side.
 * doCurrentMission() acts on the step held by Player and calls the host; the outcome returns
 * through TQVinDaro or TQSMS to the mission, which moves the step on and tells its delegate.
 * Answers fired from the Java side are checked only after a few frames have been drawn. The
 * mission must be released before the singletons it is registered with are destroyed, and the
 * fixture's TearDown keeps to that order.
 */
#include "game_support.h"

#include "game/TQNatives.h"
#include "game/TQSMS.h"
#include "game/TQVinDaro.h"
#include "game/VDMission.h"
#include "game/VDMissionDelegate.h"

#include "framework/QMNativeInterface.h"

#include "engine/scene/Scene.h"

using gametest::GameTest;

namespace {

// The fake finds answers and recorded calls by class path, so these must equal the paths the game
// code calls with.
const std::string kVindaro = "com/pelmarigons/tumblequiz/Vindaro";
const std::string kSms = "com/pelmarigons/tumblequiz/SmsTool";

using Texts = std::vector<std::string>;

// All callbacks go into one list, so the tests check their order as well as their number. The list
// grows until a test clears it.
struct MissionLog : VDMissionDelegate {
    Texts calls;
    void onMissionSuccess() override { calls.push_back("success"); }
    void onMissionFail() override { calls.push_back("fail"); }
    void onMissionNeedApp() override { calls.push_back("needApp"); }
};

class MissionChainTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // One small deck is enough, since no test here looks at decks; it is written before the
        // player loads.
        writeTables(R"([{"name":"动物世界","order":0,"price":-1,"category":[["A",1]]}])",
                    "{\"A\":" + category("A", 10) + "}");
        QMRegisterNatives();
        TQRegisterNatives();
        (void)Player::shared()->load();
        // Loopback addresses with ports 1 and 2 make the expected texts fixed and show which of
        // the two settings ended up in a text.
        engine::Settings::shared().set("partnerDownloadUrl", "http://127.0.0.1:1/vindaro.html");
        // The settings outlive a single test, so the old server is kept for TearDown.
        m_savedServer = engine::Settings::shared().getString("gameWebServer");
        engine::Settings::shared().set("gameWebServer", "http://127.0.0.1:2/");
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        frames(1);
        // Once the pool has let go, m_mission is the only owner, and reset() really destroys the
        // mission.
        m_mission = VDMission::create();
        m_mission->setDelegate(&m_log);
        frames(1); // the pool lets go of the new mission
    }
    void TearDown() override
    {
        // Goes first, while the two bridges, the player and m_log, which the mission is tied to,
        // still exist.
        m_mission.reset();
        TQVinDaro::destroyInstance();
        TQSMS::destroyInstance();
        engine::Settings::shared().set("gameWebServer", m_savedServer);
        GameTest::TearDown();
    }
    static void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance()->drawFrame(1.0f / 60);
    }
    // The app counts as installed and supported either way; only the authorisation differs. A
    // later call replaces the earlier answers.
    void installApp(bool authorised)
    {
        m_fake.answer(kVindaro, "isAppInstalled", host::Value(true));
        m_fake.answer(kVindaro, "isSupportedOpenApi", host::Value(true));
        m_fake.answer(kVindaro, "hasAuth", host::Value(authorised));
    }
    void setStep(int step)
    {
        // The cast lets a test set values outside the chain, such as -1.
        Player::shared()->setVDMissionState(static_cast<TQVDMissionState>(step));
    }
    static int step() { return Player::shared()->getVDMissionState(); }
    Texts events() const
    {
        Texts out;
        for (const std::string& args : m_fake.invokes("QMUmengLogEvent"))
            out.push_back(args);
        return out;
    }
    // The step as the next launch reads it from the save.
    int savedStep()
    {
        // Destroys the player, so the step returned can only come from the file.
        restart();
        (void)Player::shared()->load();
        return step();
    }

    MissionLog m_log;
    engine::RefPtr<VDMission> m_mission;
    std::string m_savedServer;
};

} // namespace

TEST_F(MissionChainTest, TitlesAndDescriptionsFollowTheStep)
{
    // Step 4 appears twice because its text depends on whether the device can send SMS. Steps 0
    // and -1 lie outside the chain but still get a title with their number.
    struct Case {
        int step;
        bool sms;
        const char* title;
        const char* description;
    } const cases[] = {
        {1, false, "任务1/4：", "登陆“友聚”并授权本游戏，即可免费解锁此题卡！"},
        {2, false, "任务2/4：", "加入“翻翻猜猜官方扎堆”， 即可免费解锁此题卡！"},
        {3, false, "任务3/4：", "分享本游戏至“友聚”好友动态，即可免费解锁此题卡！"},
        {4, true, "任务4/4：", "发送短信邀请好友下载“友聚”， 即可免费解锁此题卡！"},
        {4, false, "任务4/4：", "在“友聚”中搜索“翻翻猜猜”公众账号并关注，即可免费解锁此题卡！"},
        {5, false, "任务完结", "您已完成任务，马上享受”友聚“用户免费游戏特权，谢谢您的支持！"},
        {-1, false, "任务-1/4：", "程序错误！！当前任务为空。"},
        {0, false, "任务0/4：", ""},
    };
    for (const Case& c : cases) {
        setStep(c.step);
        // The answer would otherwise last into the next row, where step 4 is expected without SMS.
        if (c.sms)
            m_fake.answer(kSms, "canSendSMS", host::Value(true));
        else
            m_fake.forget(kSms, "canSendSMS");
        EXPECT_EQ(m_mission->getMissionTitle(), c.title) << c.step;
        EXPECT_EQ(m_mission->getMissionDescription(), c.description) << c.step;
        EXPECT_EQ(m_mission->allMissionFinished(), c.step == 5) << c.step;
    }
}

TEST_F(MissionChainTest, TheWholeChainWithSmsEndsAtFiveAndIsSaved)
{
    // Creating the mission has made it the delegate of both bridges.
    EXPECT_EQ(TQVinDaro::shared()->getDelegate(), m_mission.get());
    EXPECT_EQ(TQSMS::shared()->getDelegate(), m_mission.get());

    // 1: without the app the player is sent to get it.
    m_mission->doCurrentMission();
    EXPECT_EQ(m_log.calls, Texts{"needApp"});
    EXPECT_EQ(step(), 1);

    // 1: authorisation answered by the Java side a little later.
    installApp(false);
    m_log.calls.clear();
    m_mission->doCurrentMission();
    EXPECT_TRUE(m_fake.wasCalled(kVindaro, "auth"));
    m_fake.fire(kVindaro, "onAuthSuccess");
    // The answer reaches the mission through the frame loop, so the log is read only after some
    // frames.
    frames(3);
    EXPECT_EQ(m_log.calls, Texts{"success"});
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(events(), Texts{"vindaro_mission_1_unlock"});

    // 2: join the group.
    installApp(true);
    m_log.calls.clear();
    // Steps 2 and the public-account form of step 4 wait for no answer: the jump itself counts as
    // success within this call.
    m_mission->doCurrentMission();
    auto jumps = m_fake.calls(kVindaro, "jumpToEvent");
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps[0].arg(0), "3529325");
    EXPECT_EQ(m_log.calls, Texts{"success"});
    EXPECT_EQ(step(), 3);
    EXPECT_EQ(events(), (Texts{"vindaro_mission_1_unlock", "vindaro_mission_2_unlock", "jump_to_vindaro_event###友聚任务"}));

    // 3: share the picture; the bridge's own share results do not count.
    m_log.calls.clear();
    m_mission->doCurrentMission();
    auto shares = m_fake.calls(kVindaro, "shareImage");
    ASSERT_EQ(shares.size(), 1u);
    const std::string text =
        "每次party都窝在角落玩手机？ 有了翻翻猜猜，party明星，非你莫属！http://127.0.0.1:2/download.html";
    EXPECT_EQ(shares[0].arg(0), text);
    EXPECT_EQ(shares[0].arg(1), text);
    EXPECT_EQ(shares[0].arg(2), text);
    // Only the tail of the path is compared, since what comes before it depends on the resource
    // root.
    EXPECT_NE(shares[0].arg(3).find("res/image/share_game.jpg"), std::string::npos);
    EXPECT_EQ(shares[0].args[4], host::Value(2));
    Java_com_pelmarigons_tumblequiz_Vindaro_onCommShareSuccess();
    EXPECT_EQ(step(), 3);
    // The mission's own share callbacks do count: a failure is reported and leaves step 3, a
    // success moves on to 4.
    m_mission->onShareFail();
    m_mission->onShareSuccess();
    EXPECT_EQ(m_log.calls, (Texts{"fail", "success"}));
    EXPECT_EQ(step(), 4);

    // 4: invite by SMS; a failed message is reported, a sent one completes.
    m_fake.answer(kSms, "canSendSMS", host::Value(true));
    m_log.calls.clear();
    m_mission->doCurrentMission();
    auto sms = m_fake.calls(kSms, "sendSMS");
    ASSERT_EQ(sms.size(), 1u);
    EXPECT_EQ(sms[0].arg(0), "你有多久没跟我友聚了？现在都用 “友聚” 聊天啦，我也在用，真的不错哦，阅后即焚很酷，"
                             "还找了很多老友，点击下载 http://127.0.0.1:1/vindaro.html");
    m_fake.fire(kSms, "onSendSmsFail");
    frames(3);
    // A cancelled message is reported as "needApp", not "fail", and the step stays open for the
    // success that follows.
    m_mission->onMessageCancled();
    m_fake.fire(kSms, "onSendSmsSuccess");
    frames(3);
    EXPECT_EQ(m_log.calls, (Texts{"fail", "needApp", "success"}));
    EXPECT_EQ(step(), 5);
    Texts all = events();
    // Finishing step 4 by SMS logs two events, the unlock and the invitation. Only the last three
    // entries are compared.
    EXPECT_EQ(Texts(all.end() - 3, all.end()),
              (Texts{"vindaro_mission_3_unlock", "vindaro_mission_4_unlock", "vindaro_mission_invite_unlock"}));

    // 5: nothing more to do.
    m_fake.clearCalls();
    m_log.calls.clear();
    m_mission->doCurrentMission();
    m_mission->nextMission();
    EXPECT_TRUE(m_log.calls.empty());
    EXPECT_TRUE(m_fake.calls().empty());
    EXPECT_TRUE(m_mission->allMissionFinished());
    // savedStep() destroys the player, so the mission is dropped before it.
    m_mission.reset();
    EXPECT_EQ(savedStep(), 5);
}

TEST_F(MissionChainTest, AuthorisationOutcomes)
{
    // Refused: the step stays.
    installApp(false);
    m_mission->doCurrentMission();
    Java_com_pelmarigons_tumblequiz_Vindaro_onAuthFail();
    frames(3);
    EXPECT_EQ(m_log.calls, Texts{"fail"});
    EXPECT_EQ(step(), 1);

    // Authorised already: done at once, without asking again.
    installApp(true);
    // The refused attempt above has recorded an "auth" call, which would make the next check fail.
    m_fake.clearCalls();
    m_log.calls.clear();
    m_mission->doCurrentMission();
    EXPECT_FALSE(m_fake.wasCalled(kVindaro, "auth"));
    EXPECT_EQ(m_log.calls, Texts{"success"});
    EXPECT_EQ(step(), 2);

    // A late authorisation answer at another step is ignored.
    m_log.calls.clear();
    // At step 2 these answers belong to steps 1, 4 and 3; each must match the current step to have
    // any effect.
    m_mission->onAuthResult(true);
    m_mission->onMessageSent();
    m_mission->onShareSuccess();
    EXPECT_TRUE(m_log.calls.empty());
    EXPECT_EQ(step(), 2);
}

TEST_F(MissionChainTest, WithoutSmsTheLastStepFollowsThePublicAccount)
{
    // No answer for canSendSMS is set, so step 4 takes the public-account form, which needs the
    // app.
    setStep(4);
    m_mission->doCurrentMission();
    EXPECT_EQ(m_log.calls, Texts{"needApp"});
    EXPECT_EQ(step(), 4);

    installApp(true);
    m_log.calls.clear();
    m_fake.clearCalls();
    m_mission->doCurrentMission();
    auto pubs = m_fake.calls(kVindaro, "jumpToPub");
    ASSERT_EQ(pubs.size(), 1u);
    EXPECT_EQ(pubs[0].arg(0), "33257465");
    EXPECT_EQ(m_log.calls, Texts{"success"});
    EXPECT_EQ(step(), 5);
    // The step was set directly, so no unlock events of earlier steps are in the list.
    EXPECT_EQ(events(), Texts{"vindaro_mission_4_unlock"}) << "no invitation without SMS";
}

TEST_F(MissionChainTest, AMissionThatGoesAwayIsNoLongerCalled)
{
    // The destroyed mission must take itself out of both bridges; an answer arriving later would
    // otherwise reach a dead object.
    m_mission.reset();
    EXPECT_EQ(TQVinDaro::shared()->getDelegate(), nullptr);
    EXPECT_EQ(TQSMS::shared()->getDelegate(), nullptr);
    Java_com_pelmarigons_tumblequiz_Vindaro_onAuthSuccess();
    frames(3);
    EXPECT_TRUE(m_log.calls.empty());
    EXPECT_EQ(step(), 1);
}
