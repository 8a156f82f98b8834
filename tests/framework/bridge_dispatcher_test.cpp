/*
 * Checks both directions of the Java bridge against a fake Java side. Outgoing calls are compared
 * by method, signature and arguments, and must give empty text when Java has no answer. Incoming
 * calls, fired by name, do not reach a delegate inside the call: they wait in the host event queue
 * until deliver() drains it, so each test fires, delivers and then reads a journal. The field
 * helpers are tested by joining fields and splitting them again as Java would.
 */
#include "bridge_support.h"

#include "framework/QMMiscDelegate.h"
#include "framework/QMNative.h"
#include "framework/QMPlatformDelegate.h"
#include "framework/QMShareDelegate.h"

using bridgetest::BridgeTest;
using bridgetest::kNativeInterface;

namespace {

// JNI descriptor for a method that takes three strings and returns a string.
constexpr const char* kThreeStrings = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;";

// Writes results as their numeric values, so the tests pin the numbers behind the enum names as
// well as the callback chosen.
struct RecordingPlatform : QMPlatformDelegate {
    std::vector<std::string> journal;
    void onPlatformInited() override { journal.push_back("inited"); }
    void onPlatformLoginSuccess(QMPlatformLoginResult result) override
    {
        journal.push_back("success " + std::to_string(result));
    }
    void onPlatformLoginFail(QMPlatformLoginResult result) override
    {
        journal.push_back("fail " + std::to_string(result));
    }
    void onPlatformUpdateVersion(QMPlatformVersionUpdateResult result) override
    {
        journal.push_back("version " + std::to_string(result));
    }
};

// Implements two listener interfaces that are registered through different setters. The "wx" and
// "misc" prefixes show which of them a callback came through.
struct RecordingShare : QMShareDelegate, QMMiscDelegate {
    std::vector<std::string> journal;
    void onCommShareSuccess() override { journal.push_back("wx success"); }
    void onCommShareFail() override { journal.push_back("wx fail"); }
    void onCommShareCancel() override { journal.push_back("wx cancel"); }
    void onShareSuccess() override { journal.push_back("misc success"); }
    void onConsumePointsSuccess(int) override {}
    void onGotoRateApp() override {}
};

using BridgeCallTest = BridgeTest;
using DispatcherTest = BridgeTest;

} // namespace

TEST_F(BridgeCallTest, SimpleCallSendsCommandArgumentsAndPlatformName)
{
    // Echoing the arguments back proves in one step that they arrive unchanged and that the reply
    // is returned.
    m_fake.answerInvoke("Echo", [](const std::string& arguments) { return "got " + arguments; });

    EXPECT_EQ(QMCallJavaSimple("Echo", "a###b"), "got a###b");

    auto calls = m_fake.calls(kNativeInterface, "NativeInvoke");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].signature, kThreeStrings);
    // The caller passes two strings; the platform name is added by QMCallJavaSimple as the third.
    EXPECT_EQ(calls[0].args, (std::vector<host::Value>{"Echo", "a###b", "Android"}));
}

TEST_F(BridgeCallTest, MissingMethodsAndNullRepliesGiveEmptyText)
{
    EXPECT_EQ(QMCallJavaSimple("NoSuchCommand", "x"), "");
    EXPECT_EQ(QMCallJava("com/example/Nowhere", "method", "a", "b", "c"), "");
    EXPECT_EQ(QMCallJavaVoid("com/example/Nowhere", "method"), "");
    // The fake records the attempt even though nothing answers it, so the empty text above comes
    // from a call that was really made.
    EXPECT_TRUE(m_fake.wasCalled("com/example/Nowhere", "method"));

    // A method that answers nothing (a null string on the phone).
    m_fake.answer("com/example/Silent", "method", host::Value());
    EXPECT_EQ(QMCallJava("com/example/Silent", "method", "a", "b", "c"), "");
    EXPECT_EQ(QMCallJavaVoid("com/example/Silent", "method"), "");
}

TEST_F(BridgeCallTest, VoidCallUsesTheNoArgumentStringSignature)
{
    m_fake.answer("com/example/Info", "frameSize", host::Value("640x480"));
    EXPECT_EQ(QMCallJavaVoid("com/example/Info", "frameSize"), "640x480");
    auto calls = m_fake.calls("com/example/Info", "frameSize");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].signature, "()Ljava/lang/String;");
    EXPECT_TRUE(calls[0].args.empty());
}

TEST(SafeFieldTest, SeparatorSignsBecomeFullWidth)
{
    struct Case {
        const char* text;
        const char* safe;
    };
    // Signs are replaced in runs of three or more and at either end of a field; one or two in the
    // middle stay. The ends matter because they touch the separator: "a#" joined to "b" would read
    // "a####b", which splits into "a" and "#b".
    const Case cases[] = {
        {"", ""},
        {"plain 文字", "plain 文字"},
        {"a###b", "a＃＃＃b"},
        {"a####b", "a＃＃＃＃b"},
        {"a##b", "a##b"},
        {"a#b", "a#b"},
        {"#tag", "＃tag"},
        {"tag#", "tag＃"},
        {"##", "＃＃"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QMSafeField(c.text), c.safe) << c.text;
}

TEST(SafeFieldTest, JoinedFieldsSplitBackIntoTheSameCount)
{
    // The empty third field leaves two separators side by side, six signs in a row. The splitter
    // cuts at the first three, finds the next three at once and yields "" between them, so the
    // count stays six.
    std::string joined = QMJoinFields({"deck###name", "#", "", "##mid##", "end#", "ok"});
    auto fields = bridgetest::javaSplit(joined);
    ASSERT_EQ(fields.size(), 6u) << joined;
    EXPECT_EQ(fields[0], "deck＃＃＃name");
    EXPECT_EQ(fields[1], "＃");
    EXPECT_EQ(fields[2], "");
    EXPECT_EQ(fields[3], "＃＃mid＃＃");
    EXPECT_EQ(fields[4], "end＃");
    EXPECT_EQ(fields[5], "ok");
}

TEST_F(DispatcherTest, PlatformNamesReachTheDelegate)
{
    struct Case {
        const char* name;
        const char* argument;
        std::vector<std::string> expected;
    };
    // Names and arguments are case sensitive, and unknown ones are dropped without a callback. A
    // cancelled login arrives through the success callback, told apart by its value 5.
    const std::vector<Case> cases = {
        {"PlatformInited", "", {"inited"}},
        {"PlatformLogin", "success", {"success 2"}},
        {"PlatformLogin", "fail", {"fail 3"}},
        {"PlatformLogin", "cancel", {"success 5"}},
        {"PlatformLogin", "Success", {}},
        {"PlatformLogin", "", {}},
        {"platformInited", "", {}},
        {"SomethingElse", "success", {}},
    };
    for (const Case& c : cases) {
        // A new delegate per case starts with an empty journal, so an answer left over from the
        // case before would show up as an extra line.
        RecordingPlatform platform;
        QMPlatform::shared()->setPlatformDelegate(&platform);
        m_fake.fireCallC(c.name, c.argument);
        // The native function may only queue its work; the delegate hears of it when deliver()
        // drains the queue.
        EXPECT_TRUE(platform.journal.empty()) << "answered inside the call";
        deliver();
        EXPECT_EQ(platform.journal, c.expected) << c.name << " " << c.argument;
    }
}

TEST_F(DispatcherTest, AnswersEmptyTextAndToleratesNoListener)
{
    // Called through the bridge directly because the return value is under test: it must be an
    // empty string, not a null value.
    host::CallResult result =
        host::JavaBridge::shared().callNative(kNativeInterface, "CallC", {"PlatformLogin", "success"});
    EXPECT_TRUE(result.called());
    EXPECT_EQ(result.value, host::Value(""));

    // None of these names has a listener or a pending request here. The two extra frames give work
    // put off past the drain a chance to run as well.
    for (const char* name : {"PlatformInited", "QMAlert", "QMShareShareSuccess", "QMUmengUpdateConfigSuccess"})
        m_fake.fireCallC(name, "Ok");
    deliver();
    frames(2);
}

TEST_F(DispatcherTest, QuitGameEndsTheDirector)
{
    m_fake.fireCallC("PlatformQuitGame");
    deliver();
    EXPECT_TRUE(engine::Director::getInstance()->isQuitRequested());
}

TEST_F(DispatcherTest, ShareSuccessReachesTheShareBridge)
{
    // setDelegate takes the misc side of the listener, so this name must arrive as "misc success"
    // and not as "wx success".
    RecordingShare listener;
    QMShare::shared()->setDelegate(&listener);
    m_fake.fireCallC("QMShareShareSuccess");
    deliver();
    EXPECT_EQ(listener.journal, (std::vector<std::string>{"misc success"}));
}

TEST_F(DispatcherTest, WeChatEntriesOfBothPackagesGoToTheShareListener)
{
    const char* packages[] = {"com/pelmarigons/tumblequiz/wxapi/WXEntryActivity",
                              "com/pelmarigons/tumblequiz/korvu/wxapi/WXEntryActivity"};
    // The same three natives are registered for both packages. One drain delivers all three
    // answers in the order they were fired.
    for (const char* package : packages) {
        RecordingShare listener;
        QMShare::shared()->setshareDelegate(&listener);
        m_fake.fire(package, "onCommShareSuccess");
        m_fake.fire(package, "onCommShareFail");
        m_fake.fire(package, "onCommShareCancel");
        deliver();
        EXPECT_EQ(listener.journal, (std::vector<std::string>{"wx success", "wx fail", "wx cancel"})) << package;
    }
}

TEST_F(DispatcherTest, WeChatResultWithoutListenerIsDropped)
{
    {
        RecordingShare gone;
        QMShare::shared()->setshareDelegate(&gone);
    }
    // The listener died at the closing brace above, and the bridge has to forget it then; a kept
    // pointer would dangle when the next answer arrives.
    EXPECT_EQ(QMShare::shared()->getshareDelegate(), nullptr);
    // There is nothing to compare afterwards: the test passes if delivery without a listener does
    // no harm.
    m_fake.fire("com/pelmarigons/tumblequiz/wxapi/WXEntryActivity", "onCommShareSuccess");
    deliver();
}
