#pragma once

#include <functional>

class GameApplication;
namespace engine {
class Scene;
}

// The program's native entry points for the host: the renderer's
// initialisation entry ("engine/EngineRenderer" "nativeInit"), called each
// time the rendering surface is created, and the framework's own natives.
// Call once before the host starts the renderer.
void GameRegisterNatives(std::function<engine::Scene*()> firstScene = nullptr,
                         std::function<void()> foregroundHook = nullptr);

// The renderer's initialisation entry. The first call creates and runs the
// application; a later one (the rendering context was recreated) restores
// the engine's drawing state only.
void GameRendererInit(int width, int height);

// The application, once the first initialisation made it.
GameApplication* GameGetApplication();
