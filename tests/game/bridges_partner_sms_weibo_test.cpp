/*
 * Drives the bridges to the partner app, the microblog, SMS and the device in both directions
 * against a fake Java side. Outgoing calls are checked in the fake's log, with canned answers for
 * the questions; incoming results come from native entry points and end in one Recorder, the
 * listener of all three singletons. Authorisation and SMS results go through a short action on the
 * running scene, so they need a scene and drawn frames, while share results reach the listener
 * inside the native call. Alerts form a second loop: a failed check shows one, and the button
 * answer opens a page or starts the authorisation.
 */
#include "game_support.h"

#include "game/NKDevice.h"
#include "game/TQNatives.h"
#include "game/TQSMS.h"
#include "game/TQSMSDelegate.h"
#include "game/TQVinDaro.h"
#include "game/TQVinDaroDelegate.h"
#include "game/TQWeibo.h"
#include "game/TQWeiboDelegate.h"

#include "framework/QMNativeInterface.h"

#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionMoveIn.h"

#include "host/JavaBridge.h"

using gametest::GameTest;

namespace {

// The fake finds answers and recorded calls by class and method, so these names must match the
// bridges' own letter for letter, in the slash form that JNI uses.
const std::string kVindaro = "com/pelmarigons/tumblequiz/Vindaro";
const std::string kWeibo = "com/pelmarigons/tumblequiz/TQWeibo";
const std::string kSms = "com/pelmarigons/tumblequiz/SmsTool";
const std::string kDevice = "com/pelmarigons/tumblequiz/NKDeviceAndroid";
const std::string kTools = "com/pelmarigons/tumblequiz/Tools";

// Every listener call in order, with the frame it came in.
struct Recorder : TQVinDaroDelegate, TQWeiboDelegate, TQSMSDelegate {
    // One list serves all three interfaces, so comparing it also checks the order between results
    // of different bridges.
    std::vector<std::string> calls;
    void add(const std::string& call) { calls.push_back(call); }
    // The flag goes into the text, so a grant and a refusal stay apart in the list.
    void onAuthResult(bool granted) override { add(granted ? "auth:yes" : "auth:no"); }
    void onShareSuccess() override { add("share"); }
    void onShareFail() override { add("shareFail"); }
    void onCommShareSuccess() override { add("commSuccess"); }
    void onCommShareFail() override { add("commFail"); }
    void onCommShareCancel() override { add("commCancel"); }
    void onMessageSent() override { add("sent"); }
    void onMessageCancled() override { add("smsCancel"); }
    void onMessageFailed() override { add("smsFail"); }
};

using Calls = std::vector<std::string>;

class BridgesTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The natives are registered before a test fires a callback by class and method name.
        QMRegisterNatives();
        TQRegisterNatives();
        TQVinDaro::shared()->setDelegate(&m_recorder);
        TQWeibo::shared()->setDelegate(&m_recorder);
        TQSMS::shared()->setDelegate(&m_recorder);
        // Fixed pages let the alert tests compare what OpenUrl received with a known text.
        engine::Settings::shared().set("partnerDownloadUrl", "http://127.0.0.1:1/vindaro.html");
        engine::Settings::shared().set("weiboDownloadUrl", "http://127.0.0.1:1/weibo.html");
    }
    void TearDown() override
    {
        // The singletons point at m_recorder, a member of this fixture, so they must go while it
        // still exists. Destroying them also keeps a listener from reaching the next test.
        TQVinDaro::destroyInstance();
        TQWeibo::destroyInstance();
        TQSMS::destroyInstance();
        GameTest::TearDown();
    }
    // dt is game time in seconds and nothing waits for it: frames(4, 0.005f) moves the game on by
    // 0.02 s.
    static void frames(int n, float dt = 1.0f / 60)
    {
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance()->drawFrame(dt);
    }
    static engine::Scene* runScene()
    {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        // The frame lets the director take the scene over as the running one; the delayed results
        // need it there.
        frames(1);
        return scene;
    }
    // The alerts' arguments as sent through the generic entry.
    std::vector<std::string> alerts() const { return m_fake.invokes("QMAlert"); }

    Recorder m_recorder;
};

} // namespace

TEST_F(BridgesTest, QuestionsToTheJavaSideAnswerFalseOrZeroWhenTheMethodIsMissing)
{
    TQVinDaro* vd = TQVinDaro::shared();
    EXPECT_FALSE(vd->isVDAppInstalled());
    EXPECT_FALSE(vd->isVDAppSupportOpenApi());
    EXPECT_FALSE(vd->hasAuth());
    EXPECT_FALSE(TQWeibo::shared()->checkWeiboApp());
    EXPECT_FALSE(TQSMS::shared()->canSendSMS());
    // This one is true although no answer has been set, so it does not depend on the Java side as
    // canSendSMS() does.
    EXPECT_TRUE(TQSMS::shared()->inAppSMSSupported());
    EXPECT_EQ(getOSVersion(), 0.0f);
    EXPECT_EQ(NKDeviceFreeSpace(), 0.0f);

    // From here the fake has answers. The same questions must now follow them, which shows that
    // the false results above came from the missing methods.
    m_fake.answer(kVindaro, "isAppInstalled", host::Value(true));
    m_fake.answer(kVindaro, "isSupportedOpenApi", host::Value(true));
    m_fake.answer(kVindaro, "hasAuth", host::Value(true));
    m_fake.answer(kWeibo, "checkWeiboApp", host::Value(true));
    m_fake.answer(kSms, "canSendSMS", host::Value(true));
    // An integer answer has to come back as a float: 19 becomes 19.0.
    m_fake.answer(kTools, "getOSVersion", host::Value(19));
    m_fake.answer(kDevice, "NKDeviceFreeSpace", host::Value(1.5f));
    m_fake.answer(kDevice, "NKSDCardFreeSpace", host::Value(2.5f));
    // Needs all three partner answers at once: installed, open interface supported and authorised.
    EXPECT_TRUE(vd->checkVDAppAndAuth());
    EXPECT_TRUE(TQWeibo::shared()->isWBAppInstallAndShow());
    EXPECT_TRUE(TQSMS::shared()->canSendSMS());
    EXPECT_FLOAT_EQ(getOSVersion(), 19.0f);
    EXPECT_FLOAT_EQ(NKDeviceFreeSpace(), 1.5f);
    EXPECT_FLOAT_EQ(NKSDCardFreeSpace(), 2.5f);
    // The log was not cleared, so this covers the whole test: neither the plain questions that
    // answered false nor the checks that passed may show an alert.
    EXPECT_TRUE(alerts().empty());
}

TEST_F(BridgesTest, ActionsPassTheirArgumentsToTheStaticMethods)
{
    // The signature is part of the contract, since JNI looks a static method up by name and
    // signature together and a wrong one finds nothing. Arguments travel one by one here, so
    // "t###x" passes unchanged, although "###" separates the fields of an alert. Two calls change
    // something on the way: NKFavorableComment ends in NKShowWebView, and NKSendEmail puts
    // "mailto:" before the address.
    struct Case {
        std::function<void()> call;
        std::string className;
        std::string method;
        std::string signature;
        std::vector<host::Value> args;
    } const cases[] = {
        {[] { TQVinDaro::shared()->auth(); }, kVindaro, "auth", "()V", {}},
        {[] { TQVinDaro::shared()->shareImage("标题", "文字", "http://l", "/p.png", 2); }, kVindaro, "shareImage",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
         {"标题", "文字", "http://l", "/p.png", 2}},
        {[] { TQVinDaro::shared()->shareLink("t###x", "s", "u", "th", 2); }, kVindaro, "shareLink",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", {"t###x", "s", "u", "th", 2}},
        {[] { TQVinDaro::shared()->jumpToEvent("3529325"); }, kVindaro, "jumpToEvent", "(Ljava/lang/String;)V",
         {"3529325"}},
        {[] { TQVinDaro::shared()->jumpToPub("33257465"); }, kVindaro, "jumpToPub", "(Ljava/lang/String;)V",
         {"33257465"}},
        {[] { TQWeibo::shared()->shareImage("a", "b", "c", "d"); }, kWeibo, "shareImage",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", {"a", "b", "c", "d"}},
        {[] { TQWeibo::shared()->shareLink("a", "", "c", "d"); }, kWeibo, "shareLink",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", {"a", "", "c", "d"}},
        {[] { NKShowWebView("http://q"); }, kDevice, "NKShowWebView", "(Ljava/lang/String;)V", {"http://q"}},
        {[] { NKFavorableComment("http://r"); }, kDevice, "NKShowWebView", "(Ljava/lang/String;)V", {"http://r"}},
        {[] { NKSendEmail("a@b.c", "你好"); }, kDevice, "NKSendEmail", "(Ljava/lang/String;Ljava/lang/String;)V",
         {"mailto:a@b.c", "你好"}},
    };
    for (const Case& c : cases) {
        m_fake.clearCalls();
        c.call();
        auto calls = m_fake.calls(c.className, c.method);
        // An assertion and not an expectation, because calls[0] is read next.
        ASSERT_EQ(calls.size(), 1u) << c.method;
        EXPECT_EQ(calls[0].signature, c.signature) << c.method;
        EXPECT_EQ(calls[0].args, c.args) << c.method;
    }
}

TEST_F(BridgesTest, RegisteringThePartnerAppCallsNothingAndLogsNothing)
{
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    TQVinDaro::shared()->registerApp("VD31690056", "c943271177a09ccdfc0970ec8a3285bf");
    TQWeibo::shared()->registerApp("a", "b");
    // The sink holds lines by reference, so it must be taken off before lines goes out of scope.
    engine::setLogSink(nullptr);
    // calls() without a filter is the complete log, so the set-up must not have called Java
    // either.
    EXPECT_TRUE(m_fake.calls().empty());
    EXPECT_TRUE(lines.empty());
}

TEST_F(BridgesTest, SmsIsSentOnlyWhenThePhoneCan)
{
    // canSendSMS has no answer yet and counts as false, so both forms are dropped without a call.
    TQSMS::shared()->sendSMS("来玩");
    TQSMS::shared()->sendSMS();
    EXPECT_FALSE(m_fake.wasCalled(kSms, "sendSMS"));
    m_fake.answer(kSms, "canSendSMS", host::Value(true));
    TQSMS::shared()->sendSMS("来玩");
    TQSMS::shared()->sendSMS();
    auto sent = m_fake.calls(kSms, "sendSMS");
    // Two calls but one message: even on a phone that can send, sendSMS() without a text sends
    // nothing.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].arg(0), "来玩");
}

TEST_F(BridgesTest, WithoutThePartnerAppAShareShowsTheDownloadAlertAndSharesNothing)
{
    // The share manager's road: share only when the checks pass.
    if (TQVinDaro::shared()->checkVDAppAndAuth())
        TQVinDaro::shared()->shareImage("t", "s", "u", "p", 2);
    EXPECT_FALSE(m_fake.wasCalled(kVindaro, "shareImage"));
    EXPECT_FALSE(m_fake.wasCalled(kVindaro, "hasAuth")) << "authorisation is asked only with the app";
    // The checks stop at the first failure, so a missing app gives one alert and not a second one
    // about authorisation.
    ASSERT_EQ(alerts().size(), 1u);
    // The four fields are title, message, confirm button and cancel button, joined by "###".
    EXPECT_EQ(alerts()[0], "未找到友聚###您的设备还未安装\"友聚\"，或\"友聚\"版本过低，是否现在前往下载最新版本？###确定###取消");

    m_fake.fireCallC("QMAlert", "Ok");
    // The button answer gets a frame to be handled in before the opened page is checked.
    frames(1);
    EXPECT_EQ(m_fake.invokes("OpenUrl"), std::vector<std::string>{"http://127.0.0.1:1/vindaro.html"});

    // An installed app too old for the open interface counts as missing.
    m_fake.answer(kVindaro, "isAppInstalled", host::Value(true));
    // isSupportedOpenApi still has no answer, so the app is installed but does not pass.
    EXPECT_FALSE(TQVinDaro::shared()->checkVDApp());
    m_fake.fireCallC("QMAlert", "Cancel");
    frames(1);
    // The counts run over the whole test: two alerts, one for each failed check, but one opened
    // page, from the Ok. The Cancel added none.
    EXPECT_EQ(alerts().size(), 2u);
    EXPECT_EQ(m_fake.invokes("OpenUrl").size(), 1u);
}

TEST_F(BridgesTest, WithoutAuthorisationTheAlertOffersIt)
{
    // With the app present and recent enough, the missing authorisation is the one check left to
    // fail.
    m_fake.answer(kVindaro, "isAppInstalled", host::Value(true));
    m_fake.answer(kVindaro, "isSupportedOpenApi", host::Value(true));
    EXPECT_FALSE(TQVinDaro::shared()->checkVDAppAndAuth());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0], "未授权###此操作需要将本游戏授权到\"友聚\"，是否现在去授权？###确定###取消");
    // The alert by itself starts nothing; auth is called after the player's Ok.
    EXPECT_FALSE(m_fake.wasCalled(kVindaro, "auth"));
    m_fake.fireCallC("QMAlert", "Ok");
    frames(1);
    EXPECT_TRUE(m_fake.wasCalled(kVindaro, "auth"));
}

TEST_F(BridgesTest, AMicroblogCheckWithoutTheAppShowsOneAlertPerCall)
{
    EXPECT_FALSE(TQWeibo::shared()->isWBAppInstallAndShow());
    EXPECT_FALSE(TQWeibo::shared()->isWBAppInstallAndShow());
    // A second check is not held back while the first alert is unanswered.
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_EQ(alerts()[0],
              "未找到微博###您的设备还未安装\"新浪微博\"，或\"新浪微博\"版本过低，是否现在前往下载最新版本？###确定###取消");
    m_fake.fireCallC("QMAlert", "Ok");
    frames(1);
    // One Ok opens one page, even with two alerts shown.
    EXPECT_EQ(m_fake.invokes("OpenUrl"), std::vector<std::string>{"http://127.0.0.1:1/weibo.html"});
}

TEST_F(BridgesTest, AuthorisationAndSmsResultsArriveFromTheSceneALittleLater)
{
    engine::Scene* scene = runScene();
    struct Case {
        // The entry points are called directly, past the fake's posting to the main loop, so the
        // delay measured below is that of the scene action alone.
        void (*native)();
        const char* expected;
    } const cases[] = {
        {&Java_com_pelmarigons_tumblequiz_Vindaro_onAuthSuccess, "auth:yes"},
        {&Java_com_pelmarigons_tumblequiz_Vindaro_onAuthFail, "auth:no"},
        {&Java_com_pelmarigons_tumblequiz_SmsTool_onSendSmsSuccess, "sent"},
        {&Java_com_pelmarigons_tumblequiz_SmsTool_onSendSmsFail, "smsFail"},
    };
    for (const Case& c : cases) {
        m_recorder.calls.clear();
        c.native();
        EXPECT_TRUE(m_recorder.calls.empty()) << c.expected << ": never inside the Java callback";
        // The waiting result is an action on the running scene, which is why it needs a scene at
        // all.
        EXPECT_EQ(scene->numberOfRunningActions(), 1u) << c.expected;
        frames(1, 0.005f);
        EXPECT_TRUE(m_recorder.calls.empty()) << c.expected << ": not before 0.01 s";
        // Together with the first frame this makes 0.025 s, well past the delay of 0.01 s.
        frames(4, 0.005f);
        EXPECT_EQ(m_recorder.calls, Calls{c.expected});
        // The action must be gone afterwards, or the next case would count two.
        EXPECT_EQ(scene->numberOfRunningActions(), 0u);
    }
}

TEST_F(BridgesTest, ShareResultsArriveAtOnce)
{
    // There is no scene and no frame in this test, so a result that waited for either would be
    // missing. The partner app and the microblog have separate entry points but report with the
    // same listener calls.
    struct Case {
        void (*native)();
        const char* expected;
    } const cases[] = {
        {&Java_com_pelmarigons_tumblequiz_Vindaro_onCommShareSuccess, "commSuccess"},
        {&Java_com_pelmarigons_tumblequiz_Vindaro_onCommShareFail, "commFail"},
        {&Java_com_pelmarigons_tumblequiz_WBShareActivity_onCommShareSuccess, "commSuccess"},
        {&Java_com_pelmarigons_tumblequiz_WBShareActivity_onCommShareFail, "commFail"},
        {&Java_com_pelmarigons_tumblequiz_WBShareActivity_onCommShareCancel, "commCancel"},
    };
    for (const Case& c : cases) {
        m_recorder.calls.clear();
        c.native();
        EXPECT_EQ(m_recorder.calls, Calls{c.expected});
    }
}

TEST_F(BridgesTest, TheJavaSideReachesTheNativesThroughTheBridge)
{
    runScene();
    // fire() goes by class and method name as Java would, and the native runs later from the main
    // loop.
    m_fake.fire(kVindaro, "onAuthSuccess");
    m_fake.fire("com/pelmarigons/tumblequiz/SmsTool", "onSendSmsSuccess");
    m_fake.fire("com/pelmarigons/tumblequiz/WBShareActivity", "onCommShareCancel");
    EXPECT_TRUE(m_recorder.calls.empty()) << "posted to the main loop";
    frames(3);
    // Fired as authorisation, SMS, cancel, but received with the cancel first: the share result is
    // delivered as soon as its posted call runs, while the other two still wait for their scene
    // action. Three frames of 1/60 s, about 0.05 s, cover both steps.
    EXPECT_EQ(m_recorder.calls, (Calls{"commCancel", "auth:yes", "sent"}));
}

TEST_F(BridgesTest, NothingIsCalledWithoutAListenerOrAScene)
{
    // No scene yet.
    Java_com_pelmarigons_tumblequiz_Vindaro_onAuthSuccess();
    Java_com_pelmarigons_tumblequiz_SmsTool_onSendSmsFail();
    // Five frames are about 0.08 s, so a result that was merely late would have arrived by now.
    frames(5);
    EXPECT_TRUE(m_recorder.calls.empty());

    engine::Scene* scene = runScene();
    TQVinDaro::shared()->setDelegate(nullptr);
    TQSMS::shared()->setDelegate(nullptr);
    TQWeibo::shared()->setDelegate(nullptr);
    Java_com_pelmarigons_tumblequiz_Vindaro_onAuthSuccess();
    Java_com_pelmarigons_tumblequiz_Vindaro_onCommShareSuccess();
    Java_com_pelmarigons_tumblequiz_WBShareActivity_onCommShareFail();
    // Without a listener no action is even started.
    EXPECT_EQ(scene->numberOfRunningActions(), 0u);

    // A listener that lets go before the late call runs is not called.
    TQVinDaro::shared()->setDelegate(&m_recorder);
    Java_com_pelmarigons_tumblequiz_Vindaro_onAuthFail();
    // The listener is looked up when the delayed call runs, not when the result comes in, so a
    // listener destroyed in between is not touched.
    TQVinDaro::shared()->setDelegate(nullptr);
    frames(5);
    // The recorder was never cleared, so this also shows that the results from before the first
    // scene were dropped and not kept for it.
    EXPECT_TRUE(m_recorder.calls.empty());
}

TEST_F(BridgesTest, AnAnswerDuringASceneTransitionStillArrives)
{
    runScene();
    // With 0.5 s the answer falls due while the transition still runs; with 0.001 s the transition
    // is over first and the running scene changes under the waiting answer.
    for (float duration : {0.5f, 0.001f}) {
        m_recorder.calls.clear();
        engine::Scene* next = engine::Scene::create();
        engine::Director::getInstance()->replaceScene(
            engine::TransitionMoveIn::create(duration, next, engine::TransitionMoveIn::From::Left));
        frames(1, 0.001f);
        // Makes sure the answer really comes in during the transition; otherwise the test would
        // prove nothing.
        ASSERT_NE(dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene()), nullptr);
        Java_com_pelmarigons_tumblequiz_Vindaro_onAuthSuccess();
        // The short transition ends before the 0.01 s have passed.
        frames(6, 1.0f / 120);
        EXPECT_EQ(m_recorder.calls, Calls{"auth:yes"}) << duration;
        // Another second of game time ends the long transition too. The second comparison then
        // shows that the change of scene did not deliver the answer twice.
        frames(60);
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), next);
        EXPECT_EQ(m_recorder.calls, Calls{"auth:yes"}) << duration;
    }
}
