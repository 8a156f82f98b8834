#pragma once

#include "engine/base/Ref.h"

#include <string>

namespace engine {
class String;
}
class NKSystemVideoPlayerDelegate;

// Plays a resource video full-screen in the phone's own player, over the
// game, and tells one listener when it ends.
class NKSystemVideoPlayer {
public:
    static constexpr const char* kJavaClass = "com/pelmarigons/tumblequiz/NKSystemVideoPlayer";

    // Made on first use and kept for the run; its native is registered then.
    static NKSystemVideoPlayer* shared();

    NKSystemVideoPlayer() = default;
    virtual ~NKSystemVideoPlayer();
    NKSystemVideoPlayer(const NKSystemVideoPlayer&) = delete;
    NKSystemVideoPlayer& operator=(const NKSystemVideoPlayer&) = delete;

    [[nodiscard]] virtual bool init();
    virtual NKSystemVideoPlayerDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(NKSystemVideoPlayerDelegate* delegate) { m_delegate = delegate; }
    virtual engine::String* getVideoTag() const { return m_videoTag; }
    virtual void setVideoTag(engine::String* tag);

    void playLocalVideo(const char* path, const char* tag, bool flag);
    void playNetVideo(const char* url);

    // The Java side's report that playback ended.
    void onVideoPlayFinished(bool flag);

private:
    NKSystemVideoPlayerDelegate* m_delegate = nullptr;
    engine::RefPtr<engine::String> m_videoTag;
};
