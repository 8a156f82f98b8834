/*
 * A static call passes through observer, descriptor check, argument check, lookup, conversion and
 * body, in that order, and the result's status tells where it ended. Native calls take a shorter
 * path: lookup by class and method, then the body with the arguments as given. Bodies and the
 * observer are held by shared pointers that are copied under the mutex and run after it is
 * released, so one that is replaced or removed during a call stays alive until that call returns.
 */
#include "host/JavaBridge.h"

#include "host/JniSignature.h"

#include "engine/platform/Log.h"

namespace host {

namespace {

bool isAnySignature(const std::string& signature)
{
    return signature == JavaBridge::kAnySignature;
}

} // namespace

JavaBridge& JavaBridge::shared()
{
    static JavaBridge bridge;
    return bridge;
}

// The any-descriptor key skips the parse, as "*" is not a JNI descriptor and would be refused.
bool JavaBridge::registerStatic(const std::string& className, const std::string& method,
                                const std::string& signature, Function body)
{
    if (className.empty() || method.empty() || !body)
        return false;
    if (!isAnySignature(signature) && !JniSignature::parse(signature)) {
        engine::log("JavaBridge: %s.%s has a bad descriptor %s", className.c_str(), method.c_str(),
                    signature.c_str());
        return false;
    }
    // Wrapped once here, so a call copies a pointer under the lock and not the function with all
    // it captured.
    auto shared = std::make_shared<const Function>(std::move(body));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_statics[StaticKey(className, method, signature)] = std::move(shared);
    return true;
}

bool JavaBridge::unregister(const std::string& className, const std::string& method, const std::string& signature)
{
    Shared gone; // released after the lock, in case the body owns something that calls back
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_statics.find(StaticKey(className, method, signature));
    if (found == m_statics.end())
        return false;
    gone = std::move(found->second);
    m_statics.erase(found);
    return true;
}

bool JavaBridge::has(const std::string& className, const std::string& method, const std::string& signature) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return findStatic(className, method, signature) != nullptr;
}

// The caller must hold m_mutex. An exact descriptor beats the any-descriptor entry: with both
// "(I)V" and "*" registered, a call with "(I)V" gets the first and one with "(J)V" the second. The
// returned pointer keeps the body alive after the lock is gone.
JavaBridge::Shared JavaBridge::findStatic(const std::string& className, const std::string& method,
                                          const std::string& signature) const
{
    auto found = m_statics.find(StaticKey(className, method, signature));
    if (found == m_statics.end())
        found = m_statics.find(StaticKey(className, method, kAnySignature));
    return found == m_statics.end() ? nullptr : found->second;
}

CallResult JavaBridge::callStatic(const std::string& className, const std::string& method,
                                  const std::string& signature, const std::vector<Value>& args)
{
    // Copied out so the observer can call the bridge itself without deadlocking on m_mutex.
    std::shared_ptr<const CallObserver> observer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        observer = m_observer;
    }
    // Comes before the checks, so calls that end as Rejected or Missing are observed too.
    if (observer)
        (*observer)(StaticCall{className, method, signature, args});

    auto parsed = JniSignature::parse(signature);
    if (!parsed) {
        engine::log("JavaBridge: call of %s.%s with a bad descriptor %s", className.c_str(), method.c_str(),
                    signature.c_str());
        // Without a parsed descriptor there is no return type to pick a default for, so the value
        // stays void.
        return {CallResult::Status::Rejected, Value()};
    }
    // Built before the checks below, so a rejected or missing call still carries a value of the
    // declared return type.
    Value fallback = Value::defaultFor(parsed->returnType());

    const auto& parameters = parsed->parameters();
    // The count is compared first, which keeps parameters[i] in range in the loop. For
    // "(ILjava/lang/String;)V" a single argument fails here, before any conversion is tried.
    bool fits = args.size() == parameters.size();
    for (std::size_t i = 0; fits && i < args.size(); ++i)
        fits = args[i].convertibleTo(parameters[i]);
    if (!fits) {
        engine::log("JavaBridge: arguments do not fit %s.%s%s", className.c_str(), method.c_str(),
                    signature.c_str());
        return {CallResult::Status::Rejected, std::move(fallback)};
    }

    Shared body;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        body = findStatic(className, method, signature);
    }
    if (!body)
        return {CallResult::Status::Missing, std::move(fallback)};

    // The body sees the descriptor's types, not the caller's: with "(J)V" an argument passed as an
    // int arrives as a long.
    std::vector<Value> typed;
    typed.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i)
        typed.push_back(args[i].as(parameters[i]));
    // Runs with no lock held, so the body may register, unregister or call other methods.
    Value reply = (*body)(typed);
    return {CallResult::Status::Called, reply.as(parsed->returnType())};
}

bool JavaBridge::registerNative(const std::string& className, const std::string& method, Function body)
{
    if (className.empty() || method.empty() || !body)
        return false;
    auto shared = std::make_shared<const Function>(std::move(body));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_natives[NativeKey(className, method)] = std::move(shared);
    return true;
}

bool JavaBridge::unregisterNative(const std::string& className, const std::string& method)
{
    // Declared before the lock so it is destroyed after it; whatever the body captured is then
    // released with the mutex free.
    Shared gone;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_natives.find(NativeKey(className, method));
    if (found == m_natives.end())
        return false;
    gone = std::move(found->second);
    m_natives.erase(found);
    return true;
}

bool JavaBridge::hasNative(const std::string& className, const std::string& method) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_natives.count(NativeKey(className, method)) != 0;
}

CallResult JavaBridge::callNative(const std::string& className, const std::string& method,
                                  const std::vector<Value>& args)
{
    Shared body;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_natives.find(NativeKey(className, method));
        if (found != m_natives.end())
            body = found->second;
    }
    if (!body)
        return {CallResult::Status::Missing, Value()};
    return {CallResult::Status::Called, (*body)(args)};
}

// An empty function becomes a null pointer, which callStatic tests before calling.
void JavaBridge::setCallObserver(CallObserver observer)
{
    auto shared = observer ? std::make_shared<const CallObserver>(std::move(observer)) : nullptr;
    // Takes the old observer out, to be destroyed after the lock declared below it.
    std::shared_ptr<const CallObserver> gone;
    std::lock_guard<std::mutex> lock(m_mutex);
    gone = std::exchange(m_observer, std::move(shared));
}

// Swaps the contents into locals declared before the lock. Locals are destroyed in reverse order,
// so the mutex is released first and destructors of captured objects may use the bridge again.
void JavaBridge::clear()
{
    std::map<StaticKey, Shared> statics;
    std::map<NativeKey, Shared> natives;
    std::shared_ptr<const CallObserver> observer;
    std::lock_guard<std::mutex> lock(m_mutex);
    statics.swap(m_statics);
    natives.swap(m_natives);
    observer.swap(m_observer);
}

} // namespace host
