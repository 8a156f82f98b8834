#pragma once

#include <functional>

namespace engine {

// Where and why the engine was misused.
struct AssertFailure {
    const char* condition;
    const char* message;
    const char* file;
    int line;
};

// Called on misuse. The default logs the message and lets the caller recover
// (the guarded call is ignored); tests install one that fails the test.
using AssertHandler = std::function<void(const AssertFailure&)>;

// Installs `handler` (null restores the default); gives back the previous one.
AssertHandler setAssertHandler(AssertHandler handler);

// Hands a failed assert to the handler. Always false, for ENGINE_ASSERT.
bool assertFailed(const char* condition, const char* message, const char* file, int line);

} // namespace engine

// True when `condition` holds, otherwise reports misuse and gives false, so a
// guard reads: if (!ENGINE_ASSERT(child, "...")) return;
#define ENGINE_ASSERT(condition, message) \
    (static_cast<bool>(condition) || ::engine::assertFailed(#condition, message, __FILE__, __LINE__))
