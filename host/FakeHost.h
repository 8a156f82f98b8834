#pragma once

#include "host/StaticCall.h"
#include "host/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

// The Java side as tests script it. While installed it records every static
// call the program makes, in order, answers the methods a test scripted (any
// descriptor) and leaves the rest missing; "fire" posts native calls to the
// main loop, as the phone does with late answers, so they arrive when the
// test drains the host events.
//
//   host::FakeHost fake;
//   fake.answerInvoke("IsUsingWifi", "1");
//   ... program code ...
//   EXPECT_EQ(fake.invokes("OpenUrl"), std::vector<std::string>{"http://..."});
//   fake.fireCallC("PlatformLogin", "success");
//   engine::HostEventQueue::shared().drain();
//
// One fake host at a time: the bridge has one call observer.
class FakeHost {
public:
    static constexpr const char* kNativeInterface = "org/quarrymint/QMNativeInterface";
    static constexpr const char* kNativeInvoke = "NativeInvoke";
    static constexpr const char* kCallC = "CallC";

    using Answer = std::function<Value(const std::vector<Value>&)>;
    // Gets the command's argument text, returns the reply text.
    using InvokeAnswer = std::function<std::string(const std::string& arguments)>;

    // Installs at once; the destructor uninstalls.
    FakeHost();
    ~FakeHost();
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    void install();
    // Forgets records and scripts and clears the whole bridge (methods,
    // natives) and the host events still pending, so the next test starts
    // clean.
    void uninstall();
    // Forgets records and scripts; stays installed. Methods and natives that
    // others registered stay.
    void reset();
    bool isInstalled() const;

    void answer(const std::string& className, const std::string& method, Value reply);
    void answer(const std::string& className, const std::string& method, Answer reply);
    // Replies of the generic entry NativeInvoke, by command. A command with
    // no script gets a scripted NativeInvoke answer, else "".
    void answerInvoke(const std::string& command, std::string reply);
    void answerInvoke(const std::string& command, InvokeAnswer reply);
    // The method is missing again.
    void forget(const std::string& className, const std::string& method);

    std::vector<StaticCall> calls() const;
    std::vector<StaticCall> calls(const std::string& className, const std::string& method) const;
    bool wasCalled(const std::string& className, const std::string& method) const;
    // NativeInvoke traffic: the commands in the order sent, and the argument
    // texts sent with one command.
    std::vector<std::string> commands() const;
    std::vector<std::string> invokes(const std::string& command) const;
    void clearCalls();

    void fire(std::string className, std::string method, std::vector<Value> args = {});
    // The Java side's report through QMNativeInterface.CallC(name, argument).
    void fireCallC(std::string name, std::string argument = std::string());

private:
    struct State;

    void script(const std::string& className, const std::string& method);

    std::shared_ptr<State> m_state;
    bool m_installed = false;
};

} // namespace host
