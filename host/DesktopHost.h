#pragma once

#include "host/DesktopCamera.h"
#include "host/DesktopMedia.h"
#include "host/DesktopNativeInvoke.h"
#include "host/DesktopVideoPlayer.h"
#include "host/DesktopVideoView.h"
#include "host/JavaBridge.h"
#include "host/Outbox.h"

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace host {

// The Java side's services as this machine provides them for real. Installing
// puts its methods into the bridge; uninstalling takes out exactly those.
class DesktopHost {
public:
    // Reads one setting by key ("" when unset); the app hands in its settings.
    using Settings = std::function<std::string(const std::string& key)>;

    // The quit dialog's buttons (a script answers "alert 确定").
    static constexpr const char* kQuitYes = "确定";
    static constexpr const char* kQuitNo = "取消";

    DesktopHost() = default;
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    void install();
    void uninstall();
    bool isInstalled() const { return m_installed; }

    void setSettings(Settings settings) { m_settings = std::move(settings); }
    std::string setting(const std::string& key) const;

    // Where shares, analytics and opened pages are written (JSON lines).
    void setOutboxPath(const std::string& path) { m_outbox.setPath(path); }
    const std::string& outboxPath() const { return m_outbox.path(); }
    // What a trip to another app does to the game (share flows).
    void setAppEvents(std::function<void()> background, std::function<void()> foreground);
    DesktopNativeInvoke* nativeInvoke() const { return m_nativeInvoke.get(); }
    // The front camera and microphone ("cameraWidth", "cameraHeight",
    // "cameraSource", "micFrameSamples" settings), made at install.
    DesktopCamera* camera() const { return m_camera.get(); }
    DesktopMedia* media() const { return m_media.get(); }
    DesktopVideoPlayer* videoPlayer() const { return m_videoPlayer.get(); }
    // The engine's native video views; the shell draws them each frame.
    DesktopVideoView* videoView() const { return m_videoView.get(); }

private:
    // Registers a method and remembers it for uninstall.
    void provide(const std::string& className, const std::string& method, const std::string& signature,
                 JavaBridge::Function body);

    Settings m_settings;
    Outbox m_outbox;
    void installVideo();
    // The back key's quit flow ("onQuit"): a yes/no dialog, the app ends on yes.
    void installQuitFlow();
    void installVideoView();

    std::unique_ptr<DesktopNativeInvoke> m_nativeInvoke;
    std::unique_ptr<DesktopCamera> m_camera;
    std::unique_ptr<DesktopMedia> m_media;
    std::unique_ptr<DesktopVideoPlayer> m_videoPlayer;
    std::unique_ptr<DesktopVideoView> m_videoView;
    std::function<void()> m_background;
    std::function<void()> m_foreground;
    std::vector<std::tuple<std::string, std::string, std::string>> m_provided;
    bool m_installed = false;
};

} // namespace host
