/*
 * Scripted answers live in a shared State, which the bridge's callbacks reach through weak
 * pointers. Scripting a method stores its answer first and then registers a bridge entry under the
 * any-descriptor key; that entry looks the answer up in State when the program calls it, rather
 * than carrying the answer itself. The bridge's observer appends calls to the same State, and the
 * query methods filter that one log. State's mutex is released before calling into the bridge,
 * which locks a mutex of its own.
 */
#include "host/FakeHost.h"

#include "host/JavaBridge.h"
#include "host/MainLoop.h"

#include "engine/platform/HostEventQueue.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace host {

namespace {
using MethodKey = std::pair<std::string, std::string>;
} // namespace

// Shared with the bridge's entries, so a call racing the fake host's end
// still finds live state.
struct FakeHost::State {
    // Guards the four containers below, since the observer and the scripted entries run on
    // whichever thread calls the bridge.
    mutable std::mutex mutex;
    std::vector<StaticCall> calls;
    std::map<MethodKey, Answer> answers;
    // Keyed by command, which is the first argument of a NativeInvoke call.
    std::map<std::string, InvokeAnswer> invokeAnswers;
    // Keys this fake has put into the bridge, so reset and forget take those out and leave other
    // registrations alone.
    std::set<MethodKey> registered;

    // Scripts run outside the lock: one may call the bridge again.
    Value reply(const std::string& className, const std::string& method, const std::vector<Value>& args) const
    {
        // Copies, because another thread may replace or erase the stored functions once the lock
        // is released.
        InvokeAnswer invoke;
        Answer answer;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The command is args[0], so a call without arguments cannot match one and falls
            // through to the method's plain answer.
            if (className == kNativeInterface && method == kNativeInvoke && !args.empty()) {
                auto found = invokeAnswers.find(args[0].toString());
                if (found != invokeAnswers.end())
                    invoke = found->second;
            }
            auto found = answers.find(MethodKey(className, method));
            if (found != answers.end())
                answer = found->second;
        }
        // A command script wins over a plain NativeInvoke answer. After
        // answerInvoke("IsUsingWifi", "1"), the arguments {"IsUsingWifi", ""} give Value("1"); a
        // call with the command alone hands the script an empty text.
        if (invoke)
            return Value(invoke(args.size() > 1 ? args[1].toString() : std::string()));
        return answer ? answer(args) : Value();
    }
};

FakeHost::FakeHost() : m_state(std::make_shared<State>())
{
    install();
}

FakeHost::~FakeHost()
{
    uninstall();
}

// Installing again is harmless and puts back what a cleared bridge lost.
void FakeHost::install()
{
    // The bridge may outlive this object, so it must not keep State alive; lock() pins State just
    // for the length of one call.
    std::weak_ptr<State> weak = m_state;
    JavaBridge::shared().setCallObserver([weak](const StaticCall& call) {
        if (auto state = weak.lock()) {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->calls.push_back(call);
        }
    });
    // Has to be set before the loop below, because script() returns at once while this is false.
    m_installed = true;
    // Scripts written while uninstalled take effect now.
    std::set<MethodKey> keys;
    {
        // The keys are copied out because script() locks this same mutex, which is not recursive.
        std::lock_guard<std::mutex> lock(m_state->mutex);
        for (const auto& entry : m_state->answers)
            keys.insert(entry.first);
        if (!m_state->invokeAnswers.empty())
            keys.insert(MethodKey(kNativeInterface, kNativeInvoke));
    }
    for (const auto& key : keys)
        script(key.first, key.second);
}

void FakeHost::uninstall()
{
    reset();
    // Stops a second uninstall, such as the destructor's after an explicit one, from clearing what
    // others have put into the bridge since. The reset above still runs, as scripts can be stored
    // while uninstalled.
    if (!m_installed)
        return;
    m_installed = false;
    JavaBridge::shared().clear();
    engine::HostEventQueue::shared().clear();
}

void FakeHost::reset()
{
    std::set<MethodKey> registered;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->calls.clear();
        m_state->answers.clear();
        m_state->invokeAnswers.clear();
        // Taking the keys out under the lock lets the unregister calls below run without it.
        registered.swap(m_state->registered);
    }
    for (const auto& key : registered)
        JavaBridge::shared().unregister(key.first, key.second, JavaBridge::kAnySignature);
}

bool FakeHost::isInstalled() const
{
    return m_installed;
}

void FakeHost::script(const std::string& className, const std::string& method)
{
    if (!m_installed)
        return;
    MethodKey key(className, method);
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->registered.insert(key);
    }
    // Registered again every time, so a test that cleared the bridge behind
    // our back still gets its scripts answered.
    std::weak_ptr<State> weak = m_state;
    JavaBridge::shared().registerStatic(className, method, JavaBridge::kAnySignature,
                                        [weak, className, method](const std::vector<Value>& args) {
                                            auto state = weak.lock();
                                            return state ? state->reply(className, method, args) : Value();
                                        });
}

void FakeHost::answer(const std::string& className, const std::string& method, Value reply)
{
    answer(className, method, [reply = std::move(reply)](const std::vector<Value>&) { return reply; });
}

void FakeHost::answer(const std::string& className, const std::string& method, Answer reply)
{
    // An empty function is ignored, and an earlier answer for the method stays in force.
    if (!reply)
        return;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // Stored before script() registers the entry, so a call coming through a new entry already
        // finds its answer.
        m_state->answers[MethodKey(className, method)] = std::move(reply);
    }
    script(className, method);
}

void FakeHost::answerInvoke(const std::string& command, std::string reply)
{
    answerInvoke(command, [reply = std::move(reply)](const std::string&) { return reply; });
}

void FakeHost::answerInvoke(const std::string& command, InvokeAnswer reply)
{
    if (!reply)
        return;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->invokeAnswers[command] = std::move(reply);
    }
    script(kNativeInterface, kNativeInvoke);
}

void FakeHost::forget(const std::string& className, const std::string& method)
{
    MethodKey key(className, method);
    bool wasRegistered;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->answers.erase(key);
        // One NativeInvoke entry serves the command scripts too, so forgetting that method drops
        // them as well.
        if (className == kNativeInterface && method == kNativeInvoke)
            m_state->invokeAnswers.clear();
        // erase returns 0 for a method this fake did not register, and then the bridge is left
        // untouched.
        wasRegistered = m_state->registered.erase(key) != 0;
    }
    if (wasRegistered)
        JavaBridge::shared().unregister(className, method, JavaBridge::kAnySignature);
}

std::vector<StaticCall> FakeHost::calls() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->calls;
}

std::vector<StaticCall> FakeHost::calls(const std::string& className, const std::string& method) const
{
    std::vector<StaticCall> matching;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    for (const auto& call : m_state->calls)
        if (call.className == className && call.method == method)
            matching.push_back(call);
    return matching;
}

bool FakeHost::wasCalled(const std::string& className, const std::string& method) const
{
    return !calls(className, method).empty();
}

std::vector<std::string> FakeHost::commands() const
{
    std::vector<std::string> commands;
    // arg(0) is "" for a call without arguments, so the list still holds one item per recorded
    // call.
    for (const auto& call : calls(kNativeInterface, kNativeInvoke))
        commands.push_back(call.arg(0));
    return commands;
}

std::vector<std::string> FakeHost::invokes(const std::string& command) const
{
    std::vector<std::string> arguments;
    for (const auto& call : calls(kNativeInterface, kNativeInvoke))
        if (call.arg(0) == command)
            arguments.push_back(call.arg(1));
    return arguments;
}

void FakeHost::clearCalls()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->calls.clear();
}

void FakeHost::fire(std::string className, std::string method, std::vector<Value> args)
{
    postNative(std::move(className), std::move(method), std::move(args));
}

void FakeHost::fireCallC(std::string name, std::string argument)
{
    fire(kNativeInterface, kCallC, {Value(std::move(name)), Value(std::move(argument))});
}

} // namespace host
