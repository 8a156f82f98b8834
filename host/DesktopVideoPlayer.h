#pragma once

#include "engine/base/Ref.h"

#include <string>

namespace host {

// The phone's own video player on this machine: nothing is shown, the file
// is logged and the end of playback is reported to the program's native
// after the video's length (3 s when it cannot be read).
class DesktopVideoPlayer {
public:
    static constexpr const char* kNativeClass = "com/pelmarigons/tumblequiz/NKSystemVideoPlayer";
    static constexpr float kFallbackSeconds = 3.0f;

    DesktopVideoPlayer();
    ~DesktopVideoPlayer();
    DesktopVideoPlayer(const DesktopVideoPlayer&) = delete;
    DesktopVideoPlayer& operator=(const DesktopVideoPlayer&) = delete;

    // A new video replaces one still "playing", whose end is then not reported.
    void playLocalVideo(const std::string& path, bool flag);
    // The length of a video file in seconds, or a negative value when unreadable.
    static double durationOf(const std::string& path);

private:
    class Timer : public engine::Ref {};
    engine::RefPtr<Timer> m_timer;
};

} // namespace host
