#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host {

// The engine's native video views on this machine: each view decodes a file
// or an http URL with FFmpeg and is drawn over the game into the rectangle
// the program last sent (screen pixels, origin top-left), after the scene
// and before the frame is shown or read back, so screenshots hold it too.
// Playback events go to the program's natives on the main loop.
class DesktopVideoView {
public:
    static constexpr const char* kHelperClass = "engine/EngineVideoHelper";
    enum Event { Playing = 0, Paused = 1, Stopped = 2, Completed = 3 };

    DesktopVideoView();
    ~DesktopVideoView();
    DesktopVideoView(const DesktopVideoView&) = delete;
    DesktopVideoView& operator=(const DesktopVideoView&) = delete;

    // A new view's index; its creation is reported on the main loop.
    [[nodiscard]] int create();
    void remove(int index);
    void setRect(int index, int left, int top, int width, int height);
    void setUrl(int index, int source, const std::string& url);
    void start(int index);
    void pause(int index);
    void resume(int index);
    void stop(int index);
    void seekTo(int index, int milliseconds);
    void setVisible(int index, bool visible);
    void setKeepRatio(int index, bool keep);
    double currentTime(int index) const;
    void releaseMediaPlayer(int index);
    // A PNG of the picture shown at that time; empty when none can be decoded.
    std::vector<std::uint8_t> imageAt(int index, double seconds) const;

    // Moves playing views on by dt seconds, then draws every visible view
    // that has a picture. Called once a frame with the design projection set.
    void drawFrame(float dt);

    bool isPlaying(int index) const;
    int viewCount() const { return static_cast<int>(m_views.size()); }

private:
    struct View;
    View* find(int index) const;
    void post(int index, Event event) const;

    std::map<int, std::unique_ptr<View>> m_views;
    int m_nextIndex = 0;
};

} // namespace host
