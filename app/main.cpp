// The game's executable: a window when a display is present, otherwise a
// headless session driven by an input script.
#include "app/AppShell.h"
#include "app/DemoRun.h"
#include "app/EngineClock.h"
#include "app/ResultShowcase.h"
#include "app/UiShowcase.h"
#include "app/DetailShowcase.h"
#include "app/MemoryDetailLink.h"

#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/render/GLView.h"
#include "game/RendererEntry.h"
#include "screens/front/AndroidLaunchScene.h"
#include "screens/main/MainLayer.h"
#include "screens/main/MainScene.h"
#include "video/CaptureManagerNatives.h"
#include "video/VideoManagerNatives.h"
#include "video/VideoPlayerNatives.h"
#include "host/DesktopHost.h"
#include "host/JavaBridge.h"

#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

void toBackground()
{
    if (auto* app = engine::Application::getInstance())
        app->applicationDidEnterBackground();
}

void toForeground()
{
    if (auto* app = engine::Application::getInstance())
        app->applicationWillEnterForeground();
}

void initRenderer(int width, int height)
{
    host::JavaBridge::shared().callNative("engine/EngineRenderer", "nativeInit", {host::Value(width), host::Value(height)});
}

} // namespace

int main(int argc, char** argv)
{
#ifdef __GLIBC__
    // glibc raises its mmap threshold to the size of the first large block
    // freed; from then on camera frames, read-backs and the driver's buffers
    // come from the heap and stay resident after they are freed. At the fixed
    // default, blocks of 128 KiB and more go back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    app::ShellOptions options;
    std::string error;
    if (!app::parseShellOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const bool demo = app::prepareDemo(options);
    if (options.headless)
        options.fixedClock = options.fixedClock || !options.scriptPath.empty();

    // The phone's Java part, as this machine provides it.
    host::DesktopHost desktop;
    desktop.setSettings([](const std::string& key) { return engine::Settings::shared().getString(key); });
    desktop.setOutboxPath(engine::FileUtils::dataRoot() + "outbox.jsonl");
    desktop.setAppEvents(toBackground, toForeground);
    desktop.install();
    VideoRegisterNatives();
    CaptureRegisterNatives();
    VideoPlayerRegisterNatives();
    MainLayer::registerWithMainScene();
    app::linkMemoryDetail();
    auto mainScreenReturns = [] {
        auto* scene = dynamic_cast<MainScene*>(engine::Director::getInstance()->getRunningScene());
        if (MainLayer* main = scene ? scene->getMainLayer() : nullptr)
            main->onEnterForeground();
    };
    if (options.showcase == "ui")
        GameRegisterNatives(app::createUiShowcase, mainScreenReturns);
    else if (options.showcase == "result")
        GameRegisterNatives(app::createResultShowcase, mainScreenReturns);
    else if (options.showcase == "detail")
        GameRegisterNatives(app::createDetailShowcase, mainScreenReturns);
    else
        GameRegisterNatives([] { return static_cast<engine::Scene*>(AndroidLaunchScene::create()); }, mainScreenReturns);

    app::AppShell shell(options);
    if (options.fixedClock)
        app::followEngineClock(shell, desktop);
    shell.setStartCallback(initRenderer);
    shell.setOverlay([&desktop](float dt) {
        if (desktop.videoView())
            desktop.videoView()->drawFrame(dt);
    });
    shell.setBackgroundCallbacks(toBackground, toForeground);
    shell.setAlertAnswer([&desktop](const std::string& button) {
        if (desktop.nativeInvoke())
            desktop.nativeInvoke()->answerAlert(button);
    });
    shell.setContextRecreated([&shell] {
        initRenderer(static_cast<int>(shell.view()->getFrameSize().width),
                     static_cast<int>(shell.view()->getFrameSize().height));
    });
    if (!shell.open())
        return 1;
    const int status = shell.run();
    if (demo)
        app::reportDemo(options);
    return status;
}
