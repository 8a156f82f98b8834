/*
 * Connects the host to the game: GameRegisterNatives keeps the two callbacks and registers the
 * natives, and the host's nativeInit call then reaches GameRendererInit. The callbacks wait in
 * file-level variables because the application does not exist yet at registration, so registration
 * must come before the first nativeInit. Whether g_application is set decides if a call starts the
 * game or rebuilds drawing state after the context was recreated.
 */
#include "game/RendererEntry.h"

#include "game/GameApplication.h"
#include "game/TQNatives.h"

#include "engine/platform/Director.h"
#include "engine/platform/Log.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/render/DirectorView.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/GLView.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureCache.h"
#include "engine/text/LabelTTF.h"
#include "framework/QMNativeInterface.h"
#include "framework/QMSocialNatives.h"
#include "host/JavaBridge.h"

#include <memory>

namespace {
std::unique_ptr<GameApplication> g_application;
std::function<engine::Scene*()> g_firstScene;
std::function<void()> g_foregroundHook;
} // namespace

GameApplication* GameGetApplication() { return g_application.get(); }

void GameRendererInit(int width, int height)
{
    if (!g_application) {
        engine::log("renderer ready: %d x %d", width, height);
        // Stored before run, so GameGetApplication already answers while the application starts;
        // the factory and hook are also handed over first.
        g_application = std::make_unique<GameApplication>();
        g_application->setFirstSceneFactory(g_firstScene);
        g_application->setForegroundHook(g_foregroundHook);
        g_application->run();
        return;
    }
    // The context was recreated: every GL object is gone.
    engine::GLStateCache::getInstance().invalidate();
    engine::ShaderCache::getInstance()->reloadDefaultShaders();
    engine::TextureCache::getInstance()->reloadAllTextures();
    engine::LabelTTF::reloadAllLabels();
    // Posted after shaders, textures and labels are reloaded, so observers that draw in response
    // find them restored.
    engine::NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
    engine::attachViewToDirector(engine::getDirectorView());
}

void GameRegisterNatives(std::function<engine::Scene*()> firstScene, std::function<void()> foregroundHook)
{
    g_firstScene = std::move(firstScene);
    g_foregroundHook = std::move(foregroundHook);
    QMRegisterNatives();
    TQRegisterNatives();
    QMRegisterSocialAndOfferWallNatives();
    host::JavaBridge::shared().registerNative("engine/EngineRenderer", "nativeInit",
                                              [](const std::vector<host::Value>& args) {
                                                  // A missing argument counts as 0. The size is only
                                                  // logged, and only on the first call.
                                                  int width = args.size() > 0 ? args[0].toInt() : 0;
                                                  int height = args.size() > 1 ? args[1].toInt() : 0;
                                                  GameRendererInit(width, height);
                                                  return host::Value();
                                              });
}
