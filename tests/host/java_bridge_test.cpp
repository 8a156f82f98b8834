/*
 * Pins down the contract of JavaBridge, the shared table that connects the program to host
 * methods. Static methods are found by class, name and descriptor, and the descriptor also decides
 * how arguments and replies are converted; natives are found by class and name alone. A call ends
 * as called, missing or rejected, and the cases check the value that goes with each. The rest
 * covers replacing and removing entries, calling back into the bridge from a method, and
 * registering while other threads call. The fixture clears the bridge around each case and
 * collects log lines.
 */
#include "host/JavaBridge.h"
#include "host/JniSignature.h"

#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using host::CallResult;
using host::JavaBridge;
using host::Value;

namespace {

constexpr const char* kClass = "org/quarrymint/QMNativeInterface";
constexpr const char* kThreeStrings = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;";

class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bridge().clear();
        // The sink captures this, so TearDown has to take it out before the fixture is destroyed.
        engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override
    {
        bridge().clear();
        engine::setLogSink(nullptr);
    }
    // Static, so lambdas without a capture can use it inside a test body.
    static JavaBridge& bridge() { return JavaBridge::shared(); }

    std::vector<std::string> m_log;
};

} // namespace

TEST_F(JavaBridgeTest, CallsWithArgumentsInTheDescriptorsTypes)
{
    std::vector<Value> seen;
    // Stops here if registration fails, as the checks below read what the method stored in seen.
    ASSERT_TRUE(bridge().registerStatic(kClass, "NativeInvoke", kThreeStrings, [&](const std::vector<Value>& args) {
        seen = args;
        return Value(args[0].toString() + "|" + args[1].toString() + "|" + args[2].toString());
    }));
    CallResult result = bridge().callStatic(kClass, "NativeInvoke", kThreeStrings, {"md5", "abc", "Android"});
    EXPECT_TRUE(result.called());
    EXPECT_EQ(result.value, Value("md5|abc|Android"));
    EXPECT_EQ(seen.size(), 3u);

    // An int passed for a long and a bool parameter arrives as long and bool;
    // the int reply of a double method comes back as a double.
    bridge().registerStatic("a/B", "f", "(JZ)D", [&](const std::vector<Value>& args) {
        seen = args;
        return Value(3);
    });
    result = bridge().callStatic("a/B", "f", "(JZ)D", {Value(5), Value(2)});
    EXPECT_EQ(seen, (std::vector<Value>{Value(std::int64_t{5}), Value(true)}));
    EXPECT_EQ(result.value, Value(3.0));
}

// The caller can use the value without checking the status first, because it already has the type
// that the descriptor promises.
TEST_F(JavaBridgeTest, MissingMethodAnswersTheDefaultOfItsReturnType)
{
    struct Case {
        const char* signature;
        Value expected;
    } cases[] = {
        {"()V", Value()},
        {"()Z", Value(false)},
        {"(I)Z", Value(false)},
        {"()I", Value(0)},
        {"()J", Value(std::int64_t{0})},
        {"(I)D", Value(0.0)},
        {"()F", Value(0.0f)},
        {"()Ljava/lang/String;", Value("")},
        {kThreeStrings, Value("")},
        {"(ID)[B", Value(Value::Bytes{})},
    };
    for (const auto& c : cases) {
        // Every signature in the table has to parse, since the result is dereferenced at once.
        auto parameters = host::JniSignature::parse(c.signature)->parameters();
        std::vector<Value> args;
        for (auto type : parameters)
            args.push_back(Value::defaultFor(type));
        CallResult result = bridge().callStatic(kClass, "absent", c.signature, args);
        EXPECT_TRUE(result.missing()) << c.signature;
        EXPECT_EQ(result.value, c.expected) << c.signature;
        // The type is checked on its own as well, so a zero of the wrong number type is reported
        // as such.
        EXPECT_EQ(result.value.type(), c.expected.type()) << c.signature;
    }
    EXPECT_TRUE(m_log.empty()); // a missing method is an ordinary answer
}

TEST_F(JavaBridgeTest, ReplyIsCoercedToTheReturnType)
{
    // A Java method that returns null for a String gives "", never a void.
    bridge().registerStatic(kClass, "nothing", "()Ljava/lang/String;", [](const std::vector<Value>&) { return Value(); });
    CallResult text = bridge().callStatic(kClass, "nothing", "()Ljava/lang/String;");
    EXPECT_TRUE(text.called());
    EXPECT_EQ(text.value, Value(""));

    // The descriptor wins over the method here too: a V return type drops the text.
    bridge().registerStatic(kClass, "chatty", "()V", [](const std::vector<Value>&) { return Value("ignored"); });
    EXPECT_TRUE(bridge().callStatic(kClass, "chatty", "()V").value.isVoid());
}

TEST_F(JavaBridgeTest, KeyIncludesTheDescriptorAndUnregisterRemoves)
{
    // Same class and name with two descriptors are two separate entries; neither replaces the
    // other.
    bridge().registerStatic(kClass, "m", "()I", [](const std::vector<Value>&) { return Value(1); });
    bridge().registerStatic(kClass, "m", "(I)I", [](const std::vector<Value>& a) { return Value(a[0].toInt() + 1); });
    EXPECT_TRUE(bridge().has(kClass, "m", "()I"));
    EXPECT_FALSE(bridge().has(kClass, "m", "()J"));
    EXPECT_FALSE(bridge().has("other/Class", "m", "()I"));
    EXPECT_EQ(bridge().callStatic(kClass, "m", "(I)I", {Value(41)}).value, Value(42));

    // A second registration replaces the first.
    bridge().registerStatic(kClass, "m", "()I", [](const std::vector<Value>&) { return Value(7); });
    EXPECT_EQ(bridge().callStatic(kClass, "m", "()I").value, Value(7));

    EXPECT_TRUE(bridge().unregister(kClass, "m", "()I"));
    EXPECT_FALSE(bridge().unregister(kClass, "m", "()I"));
    EXPECT_FALSE(bridge().has(kClass, "m", "()I"));
    EXPECT_TRUE(bridge().callStatic(kClass, "m", "()I").missing());
    EXPECT_TRUE(bridge().callStatic(kClass, "m", "(I)I", {Value(1)}).called());
}

TEST_F(JavaBridgeTest, AnySignatureAnswersWhatHasNoExactEntry)
{
    bridge().registerStatic(kClass, "m", JavaBridge::kAnySignature, [](const std::vector<Value>&) { return Value("any"); });
    bridge().registerStatic(kClass, "m", "()I", [](const std::vector<Value>&) { return Value(5); });
    EXPECT_TRUE(bridge().has(kClass, "m", "(Z)V"));
    EXPECT_EQ(bridge().callStatic(kClass, "m", "()I").value, Value(5));
    EXPECT_EQ(bridge().callStatic(kClass, "m", "()Ljava/lang/String;").value, Value("any"));
}

TEST_F(JavaBridgeTest, RejectsBadDescriptorsAndArgumentsThatDoNotFit)
{
    auto body = [](const std::vector<Value>&) { return Value(1); };
    // Three registrations are refused: a class type the bridge does not handle, an empty method
    // name and an empty function. A refused one leaves no entry behind.
    EXPECT_FALSE(bridge().registerStatic(kClass, "m", "(Landroid/view/View;)V", body));
    EXPECT_FALSE(bridge().registerStatic(kClass, "", "()V", body));
    EXPECT_FALSE(bridge().registerStatic(kClass, "m", "()V", nullptr));
    EXPECT_FALSE(bridge().has(kClass, "m", "(Landroid/view/View;)V"));

    // Counts real runs of the body, to show that a rejected call never reaches it.
    int runs = 0;
    bridge().registerStatic(kClass, "f", "(ILjava/lang/String;)I", [&](const std::vector<Value>&) {
        ++runs;
        return Value(9);
    });
    // In order: too few arguments, too many, text for an int, an int for text, void for text, and
    // a descriptor without its closing parenthesis. Text is not parsed into a number here,
    // although Value could do it.
    struct Case {
        const char* signature;
        std::vector<Value> args;
    } cases[] = {
        {"(ILjava/lang/String;)I", {Value(1)}},
        {"(ILjava/lang/String;)I", {Value(1), Value("a"), Value("b")}},
        {"(ILjava/lang/String;)I", {Value("1"), Value("a")}},
        {"(ILjava/lang/String;)I", {Value(1), Value(2)}},
        {"(ILjava/lang/String;)I", {Value(1), Value()}},
        {"(ILjava/lang/String;", {Value(1), Value("a")}},
    };
    for (const auto& c : cases) {
        CallResult result = bridge().callStatic(kClass, "f", c.signature, c.args);
        // A descriptor that cannot be parsed also counts as rejected, not as missing.
        EXPECT_TRUE(result.rejected()) << c.signature << " with " << c.args.size();
    }
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(bridge().callStatic(kClass, "f", "(ILjava/lang/String;)I", {Value(1), Value("a")}).value, Value(9));
    EXPECT_EQ(runs, 1);
    // Unlike a missing method, which is answered silently, refusals leave a line in the log.
    EXPECT_FALSE(m_log.empty());
}

TEST_F(JavaBridgeTest, MethodsMayCallBackIntoTheBridge)
{
    // The bridge must not hold a plain lock while a method runs, or these nested calls would
    // block. The running function also has to stay alive after its own entry is removed. The
    // result is inner's 2 plus 1.
    bridge().registerStatic(kClass, "outer", "()I", [](const std::vector<Value>&) {
        bridge().registerStatic(kClass, "inner", "()I", [](const std::vector<Value>&) { return Value(2); });
        bridge().unregister(kClass, "outer", "()I"); // even itself, while running
        return Value(bridge().callStatic(kClass, "inner", "()I").value.toInt() + 1);
    });
    EXPECT_EQ(bridge().callStatic(kClass, "outer", "()I").value, Value(3));
    EXPECT_FALSE(bridge().has(kClass, "outer", "()I"));
}

TEST_F(JavaBridgeTest, RegistrationIsSafeWhileOtherThreadsCall)
{
    // This entry stays registered throughout, so each call must find it. A call that went missing
    // would add 0 and leave the total short of 4 x 2000 = 8000.
    bridge().registerStatic(kClass, "count", "()I", [](const std::vector<Value>&) { return Value(1); });
    std::atomic<int> total{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
                total += bridge().callStatic(kClass, "count", "()I").value.toInt();
        });
    // Sixteen names are used in turn, so the static table keeps gaining and losing entries while
    // the callers read it. The natives are not removed and are replaced from the second round on.
    for (int i = 0; i < 2000; ++i) {
        std::string name = "m" + std::to_string(i % 16);
        bridge().registerStatic(kClass, name, "()V", [](const std::vector<Value>&) { return Value(); });
        bridge().registerNative(kClass, name, [](const std::vector<Value>&) { return Value(); });
        bridge().unregister(kClass, name, "()V");
    }
    // Joined before the total is read, and before the locals that the threads refer to go away.
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ(total.load(), 8000);
}

TEST_F(JavaBridgeTest, NativesAreCalledByClassAndMethodName)
{
    std::vector<Value> seen;
    ASSERT_TRUE(bridge().registerNative("com/pelmarigons/tumblequiz/CaptureManagerAndroid", "onCaptureVideo",
                                        [&](const std::vector<Value>& args) {
                                            seen = args;
                                            return Value();
                                        }));
    bridge().registerNative(kClass, "CallC", [](const std::vector<Value>&) { return Value(""); });

    EXPECT_TRUE(bridge().hasNative("com/pelmarigons/tumblequiz/CaptureManagerAndroid", "onCaptureVideo"));
    EXPECT_FALSE(bridge().hasNative(kClass, "onCaptureVideo"));

    Value frame(Value::Bytes(16, 0xff));
    CallResult result = bridge().callNative("com/pelmarigons/tumblequiz/CaptureManagerAndroid", "onCaptureVideo",
                                            {frame, Value(16), Value(33)});
    EXPECT_TRUE(result.called());
    // Natives have no descriptor, so the arguments arrive just as they were passed, bytes
    // included.
    EXPECT_EQ(seen, (std::vector<Value>{frame, Value(16), Value(33)}));
    EXPECT_EQ(bridge().callNative(kClass, "CallC", {"PlatformInited", ""}).value, Value(""));

    // Without a descriptor there is no return type to choose a default from, so a missing native
    // answers void.
    CallResult absent = bridge().callNative(kClass, "onQuit");
    EXPECT_TRUE(absent.missing());
    EXPECT_TRUE(absent.value.isVoid());

    EXPECT_TRUE(bridge().unregisterNative(kClass, "CallC"));
    EXPECT_FALSE(bridge().unregisterNative(kClass, "CallC"));
    EXPECT_TRUE(bridge().callNative(kClass, "CallC", {"PlatformInited", ""}).missing());
}
