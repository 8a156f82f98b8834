#pragma once

#include "host/CallResult.h"
#include "host/StaticCall.h"
#include "host/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace host {

// What stands in for the Java virtual machine on this machine. The Java side
// lives here as a registry of static methods, keyed by class path ("a/b/C"),
// method name and JNI descriptor; the program's native entry points live in
// a second table keyed by Java class and method name, as a JNI library
// registers its natives. Registration is thread-safe; every call runs on the
// caller's thread with no lock held, so a method may call back in.
class JavaBridge {
public:
    using Function = std::function<Value(const std::vector<Value>&)>;
    using CallObserver = std::function<void(const StaticCall&)>;

    // Registered under this descriptor, a method answers every descriptor it
    // is called with that has no exact registration.
    static constexpr const char* kAnySignature = "*";

    static JavaBridge& shared();

    // False (and nothing changes) for an empty name or body or a descriptor
    // that does not parse. A second registration under the same key replaces
    // the first.
    bool registerStatic(const std::string& className, const std::string& method,
                        const std::string& signature, Function body);
    bool unregister(const std::string& className, const std::string& method, const std::string& signature);
    bool has(const std::string& className, const std::string& method, const std::string& signature) const;

    // Arguments are passed in the descriptor's types and the reply comes back
    // in its return type, so a method that answers nothing for a String
    // method yields "". Arguments that do not fit the descriptor (count, or
    // text where a number is due) reject the call without running it.
    CallResult callStatic(const std::string& className, const std::string& method,
                          const std::string& signature, const std::vector<Value>& args = {});

    bool registerNative(const std::string& className, const std::string& method, Function body);
    bool unregisterNative(const std::string& className, const std::string& method);
    bool hasNative(const std::string& className, const std::string& method) const;
    // Missing natives answer Missing with a void value.
    CallResult callNative(const std::string& className, const std::string& method,
                          const std::vector<Value>& args = {});

    // Sees every static call, before it is answered (the fake host records
    // them). One observer; an empty function removes it.
    void setCallObserver(CallObserver observer);

    // Forgets every method, native and the observer (an installed fake host
    // then records nothing until its install() is called again).
    void clear();

private:
    using StaticKey = std::tuple<std::string, std::string, std::string>;
    using NativeKey = std::pair<std::string, std::string>;
    using Shared = std::shared_ptr<const Function>;

    Shared findStatic(const std::string& className, const std::string& method,
                      const std::string& signature) const;

    mutable std::mutex m_mutex;
    std::map<StaticKey, Shared> m_statics;
    std::map<NativeKey, Shared> m_natives;
    std::shared_ptr<const CallObserver> m_observer;
};

} // namespace host
