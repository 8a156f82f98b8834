#pragma once

namespace app {

// The memories screen opens a saved video in the video detail screen.
void linkMemoryDetail();

} // namespace app
