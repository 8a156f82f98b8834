/*
 * Connects the Java side's end-of-playback call to the shared player by registering a handler that
 * unpacks the argument and forwards it.
 */
#include "video/NKSystemVideoPlayerNatives.h"

#include "video/NKSystemVideoPlayer.h"

#include "host/JavaBridge.h"

void Java_com_pelmarigons_tumblequiz_NKSystemVideoPlayer_onVideoPlayFinished(bool flag)
{
    NKSystemVideoPlayer::shared()->onVideoPlayFinished(flag);
}

void NKSystemVideoPlayerRegisterNatives()
{
    host::JavaBridge::shared().registerNative(
        NKSystemVideoPlayer::kJavaClass, "onVideoPlayFinished", [](const std::vector<host::Value>& args) {
            // The emptiness test comes first, so a call without arguments reports false and
            // args[0] is not read.
            Java_com_pelmarigons_tumblequiz_NKSystemVideoPlayer_onVideoPlayFinished(!args.empty() &&
                                                                                   args[0].toBool());
            return host::Value();
        });
}
