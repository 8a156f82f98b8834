#pragma once

#include <string>

namespace app {

struct ShellOptions;

// A headless run without a script or a frame count plays the road of a new
// player (launch to the result screen and back to the shelf) in a fresh
// data root of its own under the usual one, so it finds the intro, the
// agreement and the guide whatever was played before. Must run before
// anything reads the data root; false when it does not apply.
bool prepareDemo(ShellOptions& options);
// Where the demo left its screenshots and the round's recording.
void reportDemo(const ShellOptions& options);

// The demo's input script, built in from app/walk/first_launch.txt and
// app/walk/round.txt (the walk-through test's own road).
const std::string& demoScript();

} // namespace app
