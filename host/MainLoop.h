#pragma once

#include "host/Value.h"

#include <functional>
#include <string>
#include <vector>

namespace host {

// Hands work to the rendering thread: it runs when the director drains the
// host events at the start of a later frame, never inside the caller. Answers
// that come later on a phone (login, dialogs, shares, uploads, player ends)
// go this way. Safe from any thread.
void postToMainLoop(std::function<void()> work);

// Calls the program's native entry point on the main loop. One that is not
// registered by then is skipped.
void postNative(std::string className, std::string method, std::vector<Value> args = {});

} // namespace host
