/*
 * Passes play requests to the Java class and its end report to the delegate. The report carries
 * only a flag, so playLocalVideo() stores the tag before the call and onVideoPlayFinished() adds
 * it again. There is one tag, so a later play replaces the earlier one.
 */
#include "video/NKSystemVideoPlayer.h"

#include "video/NKSystemVideoPlayerDelegate.h"
#include "video/NKSystemVideoPlayerNatives.h"

#include "host/JavaBridge.h"

#include "engine/base/String.h"

NKSystemVideoPlayer* NKSystemVideoPlayer::shared()
{
    static NKSystemVideoPlayer* instance = [] {
        auto* player = new NKSystemVideoPlayer();
        (void)player->init(); // always succeeds: nothing in it can fail
        // The handler registered here calls shared() itself, so it must not run until this
        // initializer has returned.
        NKSystemVideoPlayerRegisterNatives();
        return player;
    }();
    return instance;
}

NKSystemVideoPlayer::~NKSystemVideoPlayer() = default;

bool NKSystemVideoPlayer::init()
{
    m_delegate = nullptr;
    setVideoTag(nullptr);
    return true;
}

void NKSystemVideoPlayer::setVideoTag(engine::String* tag)
{
    m_videoTag = tag;
}

void NKSystemVideoPlayer::playLocalVideo(const char* path, const char* tag, bool flag)
{
    // Our own copy: the caller's text may not outlive the video.
    setVideoTag(engine::String::create(tag ? tag : ""));
    host::JavaBridge::shared().callStatic(kJavaClass, "playLocalVideo", "(Ljava/lang/String;Z)V",
                                          {host::Value(path ? path : ""), host::Value(flag)});
}

void NKSystemVideoPlayer::playNetVideo(const char*) {}

void NKSystemVideoPlayer::onVideoPlayFinished(bool flag)
{
    if (!m_delegate)
        return;
    // Without a tag the delegate gets an empty text, not null.
    m_delegate->onVideoPlayFinished(m_videoTag ? m_videoTag->getCString() : "", flag);
}
