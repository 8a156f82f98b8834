/*
 * Enters two native methods in the bridge's table under the video helper's class name and passes
 * their calls on: playback events go to VideoPlayer's static dispatcher, and a created view is
 * reported to the delegate VideoManager holds at that moment, or to nobody when it holds none.
 */
#include "video/VideoPlayerNatives.h"

#include "video/VideoManager.h"
#include "video/VideoPlayer.h"
#include "video/VideoviewDelegate.h"

#include "host/JavaBridge.h"

void Java_engine_EngineVideoHelper_nativeExecuteVideoCallback(int index, int event)
{
    VideoPlayer::dispatchEvent(index, event);
}

void Java_engine_EngineVideoHelper_createVideoviewSuccess()
{
    if (VideoviewDelegate* delegate = VideoManager::shared()->getVideoviewDelegate())
        delegate->onCreateVideoviewSuccess();
}

void VideoPlayerRegisterNatives()
{
    host::JavaBridge& bridge = host::JavaBridge::shared();
    bridge.registerNative(VideoPlayer::kHelperClass, "nativeExecuteVideoCallback",
                          [](const std::vector<host::Value>& args) {
                              // A missing argument becomes -1, which matches no EventType; a call
                              // without arguments arrives as (-1, -1).
                              Java_engine_EngineVideoHelper_nativeExecuteVideoCallback(
                                  args.size() > 0 ? args[0].toInt() : -1, args.size() > 1 ? args[1].toInt() : -1);
                              return host::Value();
                          });
    bridge.registerNative(VideoPlayer::kHelperClass, "createVideoviewSuccess", [](const std::vector<host::Value>&) {
        Java_engine_EngineVideoHelper_createVideoviewSuccess();
        return host::Value();
    });
}
