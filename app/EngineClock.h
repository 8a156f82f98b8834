#pragma once

namespace host {
class DesktopHost;
}

namespace app {

class AppShell;

// Under the fixed clock every frame is 1/60 s of game time however long it
// takes to draw: the millisecond clock, the camera and the microphone follow
// that time too, so a round's recording lasts as long as the round.
void followEngineClock(AppShell& shell, host::DesktopHost& desktop);

} // namespace app
