#pragma once

#include "engine/platform/Application.h"
#include "framework/QMPlatformDelegate.h"
#include "game/UpdateManagerDelegate.h"

#include <functional>

namespace engine {
class Scene;
}

// The program's application object: sets the engine up, starts every
// service in a fixed order, opens the first scene once the platform login
// has answered, and pauses the game around trips to the background.
class GameApplication : public engine::Application, public QMPlatformDelegate, public UpdateManagerDelegate {
public:
    GameApplication() = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    void onPlatformInited() override;
    void onPlatformLoginSuccess(QMPlatformLoginResult result) override;
    void onPlatformLoginFail(QMPlatformLoginResult result) override;
    void onPlatformUpdateVersion(QMPlatformVersionUpdateResult result) override;

    // The updater's results, relayed as engine notifications for the menu.
    void onSuccess(UpdateSuccessType type) override;
    void onError(UpdateErrorCode code) override;
    void onDownloadProgress(int percent) override;
    void onUncompressProgress(int percent) override;

    // Makes the first scene once the login has answered. The screens sit
    // above this layer, so whoever links them (the app) sets the factory.
    void setFirstSceneFactory(std::function<engine::Scene*()> factory) { m_firstScene = std::move(factory); }
    // Runs on return to the foreground: the main screen's own return (it
    // restarts its music) when it is showing. Set by the app, for the same
    // reason as the first scene.
    void setForegroundHook(std::function<void()> hook) { m_foregroundHook = std::move(hook); }

private:
    void initSearchPaths();
    void initDesignResolution();
    void initScheduler();
    void initNetwork();
    void initSocialNetwork();
    void initQMPlatform();
    void initQMConfig();
    void initGameData();
    void checkResourceUpdate();
    void checkMissionData();
    void logLaunchingEvent();

    std::function<engine::Scene*()> m_firstScene;
    std::function<void()> m_foregroundHook;
};
