/*
 * Answers the program's Java calls on this machine by registering C++ functions with the
 * JavaBridge under the class, method and signature the program uses. The functions forward to
 * helpers owned here (native invokes, camera, media, video player and video views) or answer
 * directly. install() builds each helper before registering the functions that use it, and
 * uninstall() withdraws the functions before destroying the helpers. Settings are looked up by
 * key, and an absent one reads as an empty string for which the caller picks the fallback.
 */
#include "host/DesktopHost.h"

#include "host/MainLoop.h"

#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"

#include <cstdlib>

namespace host {

// The bridge is shared and the registered functions capture this object, so they must be withdrawn
// before it goes.
DesktopHost::~DesktopHost()
{
    uninstall();
}

void DesktopHost::install()
{
    if (m_installed)
        return;
    m_installed = true;
    // The helper is given a lookup function rather than values, so it sees the setting as it is at
    // the time of each call.
    m_nativeInvoke = std::make_unique<DesktopNativeInvoke>([this](const std::string& key) { return setting(key); },
                                                           m_outbox);
    // Hands over handlers that were set before install(). Those set later reach the helper through
    // setAppEvents.
    m_nativeInvoke->setAppEvents(m_background, m_foreground);
    // The signature declares three strings, of which the first two are passed on. A missing
    // argument is read as an empty string.
    provide("org/quarrymint/QMNativeInterface", "NativeInvoke",
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
            [this](const std::vector<Value>& args) {
                return Value(m_nativeInvoke->invoke(args.size() > 0 ? args[0].toString() : "",
                                                    args.size() > 1 ? args[1].toString() : ""));
            });
    installVideo();
    installQuitFlow();
    // The Android API level; the featured videos need one above 11.
    provide("com/pelmarigons/tumblequiz/Tools", "getOSVersion", "()I", [this](const std::vector<Value>&) {
        const std::string level = setting("osVersion");
        // With no setting the level is 19. Text that does not start with a number gives 0, because
        // atoi reports no error.
        return Value(level.empty() ? 19 : std::atoi(level.c_str()));
    });
    m_videoPlayer = std::make_unique<DesktopVideoPlayer>();
    provide(DesktopVideoPlayer::kNativeClass, "playLocalVideo", "(Ljava/lang/String;Z)V",
            [this](const std::vector<Value>& args) {
                m_videoPlayer->playLocalVideo(args.size() > 0 ? args[0].toString() : std::string(),
                                              args.size() > 1 && args[1].toBool());
                return Value();
            });
    installVideoView();
}

void DesktopHost::installVideoView()
{
    m_videoView = std::make_unique<DesktopVideoView>();
    // A plain pointer is enough for the captures below, since uninstall() unregisters these
    // functions before it resets m_videoView.
    DesktopVideoView* view = m_videoView.get();
    const char* cls = DesktopVideoView::kHelperClass;
    // A missing integer argument becomes -1 instead of a read past the end of the list.
    auto integer = [](const std::vector<Value>& args, std::size_t i) { return i < args.size() ? args[i].toInt() : -1; };
    // Registers a method that takes one view index and returns nothing. The member pointer chooses
    // which DesktopVideoView call it makes, so the six such methods share one body.
    auto onIndex = [this, cls, integer](const char* method, void (DesktopVideoView::*call)(int)) {
        provide(cls, method, "(I)V", [this, call, integer](const std::vector<Value>& args) {
            (m_videoView.get()->*call)(integer(args, 0));
            return Value();
        });
    };
    provide(cls, "createVideoWidget", "()I", [view](const std::vector<Value>&) { return Value(view->create()); });
    onIndex("removeVideoWidget", &DesktopVideoView::remove);
    onIndex("startVideo", &DesktopVideoView::start);
    onIndex("pauseVideo", &DesktopVideoView::pause);
    onIndex("resumeVideo", &DesktopVideoView::resume);
    onIndex("stopVideo", &DesktopVideoView::stop);
    onIndex("releaseMediaPlayer", &DesktopVideoView::releaseMediaPlayer);
    // The first integer is the view's index and the other four are the rectangle, passed on in the
    // order received.
    provide(cls, "setVideoRect", "(IIIII)V", [view, integer](const std::vector<Value>& args) {
        view->setRect(integer(args, 0), integer(args, 1), integer(args, 2), integer(args, 3), integer(args, 4));
        return Value();
    });
    provide(cls, "setVideoUrl", "(IILjava/lang/String;)V", [view, integer](const std::vector<Value>& args) {
        view->setUrl(integer(args, 0), integer(args, 1), args.size() > 2 ? args[2].toString() : std::string());
        return Value();
    });
    provide(cls, "seekVideoTo", "(II)V", [view, integer](const std::vector<Value>& args) {
        view->seekTo(integer(args, 0), integer(args, 1));
        return Value();
    });
    provide(cls, "setVideoVisible", "(IZ)V", [view, integer](const std::vector<Value>& args) {
        view->setVisible(integer(args, 0), args.size() > 1 && args[1].toBool());
        return Value();
    });
    provide(cls, "setVideoKeepRatioEnabled", "(IZ)V", [view, integer](const std::vector<Value>& args) {
        view->setKeepRatio(integer(args, 0), args.size() > 1 && args[1].toBool());
        return Value();
    });
    provide(cls, "currentPlaybackTime", "(I)D", [view, integer](const std::vector<Value>& args) {
        return Value(view->currentTime(integer(args, 0)));
    });
    // The desktop's views never die behind the game's back.
    provide(cls, "getIsViewAlive", "()Z", [](const std::vector<Value>&) { return Value(true); });
    // The descriptor [B means a byte array. Without a time argument the image is taken at 0.0.
    provide(cls, "getImageFromVideo", "(ID)[B", [view, integer](const std::vector<Value>& args) {
        return Value(view->imageAt(integer(args, 0), args.size() > 1 ? args[1].toDouble() : 0.0));
    });
}

void DesktopHost::installVideo()
{
    static constexpr const char* kActivity = "com/pelmarigons/tumblequiz/GameActivity";
    static constexpr const char* kText = "()Ljava/lang/String;";
    // Falls back for absent text and also for zero, negative or non-numeric text: "abc" and "-5"
    // both give the fallback.
    auto number = [this](const char* key, int fallback) {
        const std::string text = setting(key);
        const int value = text.empty() ? 0 : std::atoi(text.c_str());
        return value > 0 ? value : fallback;
    };
    // The encoders need an even frame size.
    const int width = number("cameraWidth", 480) & ~1;
    // Clearing the lowest bit rounds an odd size down, so 361 becomes 360.
    const int height = number("cameraHeight", 360) & ~1;
    m_camera = std::make_unique<DesktopCamera>(width, height);
    m_camera->setAudioFrameSamples(number("micFrameSamples", 1024));
    // The result is not needed: if the file cannot be decoded, the camera goes on filming its
    // synthetic scene.
    if (!setting("cameraSource").empty())
        m_camera->setSource(setting("cameraSource"));
    m_media = std::make_unique<DesktopMedia>(engine::FileUtils::getInstance()->getExternalStoragePath());

    // The size is returned as text because the signature declares a String. It is the rounded
    // size, the one the delivered frames have.
    provide(kActivity, "getVideoWidth", kText, [this](const std::vector<Value>&) {
        return Value(std::to_string(m_camera->width()));
    });
    provide(kActivity, "getVideoHeight", kText, [this](const std::vector<Value>&) {
        return Value(std::to_string(m_camera->height()));
    });
    provide(kActivity, "captureManagerStart", kText, [this](const std::vector<Value>&) {
        m_camera->start();
        return Value(std::string());
    });
    provide(kActivity, "captureManagerStop", kText, [this](const std::vector<Value>&) {
        m_camera->stop();
        return Value(std::string());
    });
    // Only stops the camera and keeps the object, so a later captureManagerStart can use it again.
    provide(kActivity, "captureManagerDealloc", kText, [this](const std::vector<Value>&) {
        m_camera->stop();
        return Value(std::string());
    });
    provide(kActivity, "saveReplay", kText, [this](const std::vector<Value>&) { return Value(m_media->saveReplay()); });
    provide(kActivity, "getImageFromDCIMVideo", "(Ljava/lang/String;)[B", [this](const std::vector<Value>& args) {
        return Value(m_media->thumbnail(args.empty() ? std::string() : args[0].toString()));
    });
    provide(DesktopMedia::kNativeClass, "uploadVideo",
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
            [this](const std::vector<Value>& args) {
                auto text = [&args](std::size_t i) { return i < args.size() ? args[i].toString() : std::string(); };
                // The word is appended to the setting as it stands, so the setting must bring its
                // own closing slash. It is read at each upload, not at install.
                m_media->uploadVideo(setting("videoSite") + "upload", text(0), text(1), text(2));
                return Value(std::string());
            });
    provide(DesktopMedia::kNativeClass, "stopUpload", kText, [this](const std::vector<Value>&) {
        m_media->stopUpload();
        return Value(std::string());
    });
}

void DesktopHost::installQuitFlow()
{
    // The phone's back key ends in the activity's own dialog: ask, and leave
    // on yes. The dialog opens on a later frame, as the Java side's does.
    auto asking = std::make_shared<bool>(false);
    // The flag is shared by this function, the posted task and the dialog's callback, so it stays
    // valid for whichever of them lasts longest, even after uninstall().
    provide("org/quarrymint/ad/QMAd", "onQuit", "()Z", [asking](const std::vector<Value>&) {
        // Raised before the task is posted, so a second press is ignored even while the dialog has
        // yet to open.
        if (!*asking) {
            *asking = true;
            postToMainLoop([asking] {
                engine::askMessageBox("确定要退出游戏吗？", "退出游戏", {kQuitYes, kQuitNo},
                                      [asking](const std::string& button) {
                                          *asking = false;
                                          // The flag is already lowered here for either answer, so
                                          // after a no the next press asks again.
                                          if (button == kQuitYes)
                                              engine::Director::getInstance()->end();
                                      });
            });
        }
        // Returned at once, before the player has answered. The answer takes effect later through
        // the dialog's callback.
        return Value(true);
    });
}

void DesktopHost::uninstall()
{
    if (!m_installed)
        return;
    // Withdrawn first, so that no bridge call can reach a helper that is being destroyed.
    for (const auto& [className, method, signature] : m_provided)
        JavaBridge::shared().unregister(className, method, signature);
    m_provided.clear();
    m_nativeInvoke.reset();
    // Destroying the camera also stops it and joins its worker thread.
    m_camera.reset();
    m_media.reset();
    m_videoPlayer.reset();
    m_videoView.reset();
    m_installed = false;
}

// The handlers are kept as members as well as passed on, so this may be called before or after
// install(), and a later install() uses them again.
void DesktopHost::setAppEvents(std::function<void()> background, std::function<void()> foreground)
{
    m_background = std::move(background);
    m_foreground = std::move(foreground);
    if (m_nativeInvoke)
        m_nativeInvoke->setAppEvents(m_background, m_foreground);
}

std::string DesktopHost::setting(const std::string& key) const
{
    // Works with no settings function at all: each key then reads as empty and the fallbacks
    // apply.
    return m_settings ? m_settings(key) : std::string();
}

void DesktopHost::provide(const std::string& className, const std::string& method, const std::string& signature,
                          JavaBridge::Function body)
{
    // Only a registration the bridge accepted is recorded, so uninstall() does not remove a
    // function this host failed to add.
    if (JavaBridge::shared().registerStatic(className, method, signature, std::move(body)))
        m_provided.emplace_back(className, method, signature);
}

} // namespace host
