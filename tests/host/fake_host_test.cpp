#include "host/DesktopHost.h"
#include "host/FakeHost.h"
#include "host/JavaBridge.h"

#include "engine/platform/HostEventQueue.h"

#include <gtest/gtest.h>

#include <memory>

using host::FakeHost;
using host::JavaBridge;
using host::Value;

namespace {

constexpr const char* kNative = "org/quarrymint/QMNativeInterface";
constexpr const char* kThreeStrings = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;";

// What the program's QMCallJavaSimple amounts to.
std::string invoke(const std::string& command, const std::string& arguments)
{
    // Drops the call's status and keeps the text, so a missing method looks like an empty answer.
    // Cases that need the difference call the bridge directly and check missing().
    return JavaBridge::shared()
        .callStatic(kNative, "NativeInvoke", kThreeStrings, {command, arguments, "Android"})
        .value.toString();
}

// Starts from an empty bridge before the fake host installs.
struct CleanBridge {
    CleanBridge()
    {
        JavaBridge::shared().clear();
        engine::HostEventQueue::shared().clear();
    }
};

class FakeHostTest : public ::testing::Test {
protected:
    // Members are constructed in the order they are declared, so the bridge is emptied before
    // m_fake installs itself. The other way round, clear() would wipe what the fake had just set
    // up.
    CleanBridge m_clean;
    FakeHost m_fake;
};

} // namespace

TEST_F(FakeHostTest, RecordsEveryStaticCallInOrder)
{
    // Nothing is scripted in this case: calls are recorded even when no method answers them.
    invoke("OpenUrl", "http://example.org");
    JavaBridge::shared().callStatic("org/quarrymint/ad/QMAd", "onQuit", "()V");
    invoke("QMUmengLogEvent", "start###1");

    auto all = m_fake.calls();
    // Stops the case on a wrong count, since the elements are indexed next.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].className, "org/quarrymint/ad/QMAd");
    EXPECT_EQ(all[1].method, "onQuit");
    EXPECT_EQ(all[1].signature, "()V");
    EXPECT_EQ(all[2].args, (std::vector<Value>{"QMUmengLogEvent", "start###1", "Android"}));

    EXPECT_EQ(m_fake.calls(kNative, "NativeInvoke").size(), 2u);
    EXPECT_TRUE(m_fake.wasCalled("org/quarrymint/ad/QMAd", "onQuit"));
    // commands() lists the first argument of the NativeInvoke calls, so onQuit does not appear.
    // invokes() gives the second argument for one command.
    EXPECT_EQ(m_fake.commands(), (std::vector<std::string>{"OpenUrl", "QMUmengLogEvent"}));
    EXPECT_EQ(m_fake.invokes("OpenUrl"), std::vector<std::string>{"http://example.org"});
    EXPECT_TRUE(m_fake.invokes("md5").empty());

    m_fake.clearCalls();
    EXPECT_TRUE(m_fake.calls().empty());
}

TEST_F(FakeHostTest, AnswersFromTheScriptAndLeavesTheRestMissing)
{
    // Until the first answerInvoke(), NativeInvoke itself does not exist on the bridge.
    EXPECT_TRUE(JavaBridge::shared().callStatic(kNative, "NativeInvoke", kThreeStrings, {"a", "b", "c"}).missing());

    m_fake.answerInvoke("IsUsingWifi", "1");
    m_fake.answerInvoke("md5", [](const std::string& text) { return "md5(" + text + ")"; });
    m_fake.answer("com/pelmarigons/tumblequiz/DeviceInfo", "getVersionCode", Value(12));
    // The length comes from the first argument: a call with 3 returns three bytes of value 7. The
    // second argument is not used.
    m_fake.answer("com/pelmarigons/tumblequiz/Thumbs", "thumbnail", [](const std::vector<Value>& args) {
        return Value(Value::Bytes(static_cast<std::size_t>(args.at(0).toInt()), 7));
    });

    EXPECT_EQ(invoke("IsUsingWifi", ""), "1");
    EXPECT_EQ(invoke("md5", "abc"), "md5(abc)");
    // NativeInvoke now exists, and a command without a script gets "".
    auto unscripted = JavaBridge::shared().callStatic(kNative, "NativeInvoke", kThreeStrings, {"GetSystemInfo", "device_id", "Android"});
    EXPECT_TRUE(unscripted.called());
    EXPECT_EQ(unscripted.value, Value(""));

    // Scripted answers serve any descriptor, in its return type.
    EXPECT_EQ(JavaBridge::shared().callStatic("com/pelmarigons/tumblequiz/DeviceInfo", "getVersionCode", "()I").value, Value(12));
    // The script's int 12 is turned into the text "12" because this descriptor returns a String.
    EXPECT_EQ(JavaBridge::shared().callStatic("com/pelmarigons/tumblequiz/DeviceInfo", "getVersionCode", "()Ljava/lang/String;").value, Value("12"));
    EXPECT_EQ(JavaBridge::shared().callStatic("com/pelmarigons/tumblequiz/Thumbs", "thumbnail", "(ID)[B", {Value(3), Value(0.5)}).value,
              Value(Value::Bytes(3, 7)));

    m_fake.forget("com/pelmarigons/tumblequiz/DeviceInfo", "getVersionCode");
    EXPECT_TRUE(JavaBridge::shared().callStatic("com/pelmarigons/tumblequiz/DeviceInfo", "getVersionCode", "()I").missing());
}

TEST_F(FakeHostTest, MethodScriptBacksUpCommandScripts)
{
    // The command script wins where there is one; other commands fall through to this method
    // script, which sees the full argument list with the command at index 0.
    m_fake.answer(kNative, "NativeInvoke", [](const std::vector<Value>& args) { return Value("generic " + args[0].toString()); });
    m_fake.answerInvoke("IsNetworkAvailable", "1");
    EXPECT_EQ(invoke("IsNetworkAvailable", ""), "1");
    EXPECT_EQ(invoke("PlatformGetUserID", ""), "generic PlatformGetUserID");
}

TEST_F(FakeHostTest, FiredNativesArriveOnlyWhenTheMainLoopDrains)
{
    std::vector<std::string> received;
    JavaBridge::shared().registerNative(kNative, "CallC", [&](const std::vector<Value>& args) {
        received.push_back(args.at(0).toString() + ":" + args.at(1).toString());
        return Value("");
    });
    // Firing inside the script only queues the native. The empty string returned here is the
    // immediate answer, and success arrives with the drain.
    m_fake.answerInvoke("PlatformLogin", [this](const std::string&) {
        m_fake.fireCallC("PlatformLogin", "success"); // the login answer comes later, as on a phone
        return std::string();
    });

    invoke("PlatformLogin", "");
    m_fake.fire("org/quarrymint/QMNativeInterface", "CallC", {"QMAlert", "Ok"});
    EXPECT_TRUE(received.empty());

    engine::HostEventQueue::shared().drain();
    // Delivery follows the order of posting, whether a call came from fireCallC() or fire().
    EXPECT_EQ(received, (std::vector<std::string>{"PlatformLogin:success", "QMAlert:Ok"}));
}

TEST_F(FakeHostTest, ResetKeepsOthersRegistrationsUninstallClearsEverything)
{
    auto body = [](const std::vector<Value>&) { return Value(1); };
    // Registered on the bridge directly, not through the fake, so that reset() and uninstall() can
    // be told apart: reset() keeps this entry, uninstall() removes it.
    JavaBridge::shared().registerStatic("a/Real", "m", "()I", body);
    JavaBridge::shared().registerNative(kNative, "CallC", body);
    m_fake.answer("a/Scripted", "m", Value(2));
    invoke("x", "");

    m_fake.reset();
    EXPECT_TRUE(m_fake.isInstalled());
    EXPECT_TRUE(m_fake.calls().empty());
    EXPECT_FALSE(JavaBridge::shared().has("a/Scripted", "m", "()I"));
    EXPECT_TRUE(JavaBridge::shared().has("a/Real", "m", "()I"));
    invoke("still recorded", "");
    EXPECT_EQ(m_fake.calls().size(), 1u);

    // Leaves one event waiting, so the pending() check below shows that uninstall() drops
    // undelivered events too.
    m_fake.fireCallC("PlatformInited");
    m_fake.uninstall();
    EXPECT_FALSE(m_fake.isInstalled());
    EXPECT_FALSE(JavaBridge::shared().has("a/Real", "m", "()I"));
    EXPECT_FALSE(JavaBridge::shared().hasNative(kNative, "CallC"));
    EXPECT_EQ(engine::HostEventQueue::shared().pending(), 0u);
    invoke("not recorded", "");
    EXPECT_TRUE(m_fake.calls().empty());

    // Scripts written while uninstalled take effect on install.
    m_fake.answer("a/Scripted", "m", Value(3));
    // While uninstalled, a script is only kept in the fake; the bridge learns of it in install().
    EXPECT_FALSE(JavaBridge::shared().has("a/Scripted", "m", "()I"));
    m_fake.install();
    EXPECT_EQ(JavaBridge::shared().callStatic("a/Scripted", "m", "()I").value, Value(3));
}

TEST_F(FakeHostTest, GoneFakeHostLeavesNothingBehind)
{
    {
        FakeHost second; // takes the observer over while it lives
        second.answer("a/B", "m", Value(1));
        JavaBridge::shared().callStatic("a/B", "m", "()I");
        EXPECT_EQ(second.calls().size(), 1u);
    }
    // The end of the inner scope ran second's destructor, which took its script off the bridge
    // without a call to uninstall().
    EXPECT_FALSE(JavaBridge::shared().has("a/B", "m", "()I"));
    EXPECT_TRUE(JavaBridge::shared().callStatic("a/B", "m", "()I").missing());
}

TEST(DesktopHost, InstallsAndReadsSettings)
{
    host::DesktopHost desktop;
    // With no settings function given, a lookup yields empty text.
    EXPECT_EQ(desktop.setting("device_id"), "");
    desktop.setSettings([](const std::string& key) { return key == "device_id" ? std::string("desk-1") : std::string(); });
    EXPECT_EQ(desktop.setting("device_id"), "desk-1");
    desktop.install();
    EXPECT_TRUE(desktop.isInstalled());
    desktop.uninstall();
    EXPECT_FALSE(desktop.isInstalled());
}
