#include "app/EngineClock.h"

#include "app/AppShell.h"

#include "engine/platform/Director.h"
#include "host/DesktopHost.h"

#include <chrono>
#include <cstdint>

namespace app {

void followEngineClock(AppShell& shell, host::DesktopHost& desktop)
{
    auto* director = engine::Director::getInstance();
    // Starts at the real time of day; from here each frame's delta moves it.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    director->setWallClockMs(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    host::DesktopCamera* camera = desktop.camera();
    if (!camera)
        return;
    camera->setClock([director] { return static_cast<std::uint32_t>(director->getWallClockMs()); });
    shell.setFrameHook([camera] { camera->pump(); });
}

} // namespace app
