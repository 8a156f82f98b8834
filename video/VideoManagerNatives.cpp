/*
 * Receives the Java side's calls about tutorial, replay and upload and passes them on as messages
 * or to VideoManager. VideoRegisterNatives() enters a small adapter for each function under its
 * Java method name; the adapters unpack the bridge's argument list into plain C++ parameters.
 */
#include "video/VideoManagerNatives.h"

#include "framework/QMMessageManager.h"
#include "host/JavaBridge.h"
#include "framework/QMSound.h"
#include "video/VideoManager.h"

#include <string>

void Java_com_pelmarigons_tumblequiz_VideoManagerAndroid_onTutorialVideoPlayDone()
{
    QMMessageManager::shared()->postMessage(QMMessageTutorialVideoFinished, nullptr);
}

void Java_com_pelmarigons_tumblequiz_VideoManagerAndroid_onReplayVideoDone()
{
    // Counterpart of VideoManager::replay(), which muted the music; without this it would stay
    // silent after the replay.
    QMSound::shared()->setIsMusicMute(false);
    QMMessageManager::shared()->postMessage(QMMessageReplayFinished, nullptr);
}

void Java_com_pelmarigons_tumblequiz_VideoManagerAndroid_onUploadProgress(int percent)
{
    VideoManager::shared()->onUploadProgress(percent);
}

void Java_com_pelmarigons_tumblequiz_VideoManagerAndroid_onUploadFinish(const char* videoId)
{
    VideoManager::shared()->onUploadFinish(videoId);
}

void Java_com_pelmarigons_tumblequiz_VideoManagerAndroid_onUploadFail()
{
    VideoManager::shared()->onUploadFail();
}

void VideoRegisterNatives()
{
    host::JavaBridge& bridge = host::JavaBridge::shared();
    const char* cls = VideoManager::kManagerClass;
    auto none = [](void (*entry)()) {
        // Wraps a function without parameters in the form the table takes. The pointer is captured
        // by value because the adapter is called after this function has returned.
        return [entry](const std::vector<host::Value>&) {
            entry();
            return host::Value();
        };
    };
    bridge.registerNative(cls, "onTutorialVideoPlayDone",
                          none(&Java_com_pelmarigons_tumblequiz_VideoManagerAndroid_onTutorialVideoPlayDone));
    bridge.registerNative(cls, "onReplayVideoDone",
                          none(&Java_com_pelmarigons_tumblequiz_VideoManagerAndroid_onReplayVideoDone));
    bridge.registerNative(cls, "onUploadFail", none(&Java_com_pelmarigons_tumblequiz_VideoManagerAndroid_onUploadFail));
    bridge.registerNative(cls, "onUploadProgress", [](const std::vector<host::Value>& args) {
        // A call without arguments counts as 0 percent instead of reading past the end of the
        // list.
        Java_com_pelmarigons_tumblequiz_VideoManagerAndroid_onUploadProgress(args.empty() ? 0 : args[0].toInt());
        return host::Value();
    });
    bridge.registerNative(cls, "onUploadFinish", [](const std::vector<host::Value>& args) {
        // The named string keeps the characters behind c_str() alive during the call; a missing id
        // becomes an empty one.
        std::string id = args.empty() ? std::string() : args[0].toString();
        Java_com_pelmarigons_tumblequiz_VideoManagerAndroid_onUploadFinish(id.c_str());
        return host::Value();
    });
}
