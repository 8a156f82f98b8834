#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace engine {
class Image;
}

// A native video view of the Java side shown over the game's drawing at the
// node's place on screen. The node forwards its commands, sends the view's
// rectangle every time it is drawn and receives the view's playback events.
class VideoPlayer : public engine::Node {
public:
    // The engine's Java helper that owns the native views.
    static constexpr const char* kHelperClass = "engine/EngineVideoHelper";

    enum class EventType { PLAYING = 0, PAUSED = 1, STOPPED = 2, COMPLETED = 3 };
    using EventCallback = std::function<void(engine::Ref* sender, EventType event)>;

    [[nodiscard]] static VideoPlayer* create();
    ~VideoPlayer() override;

    virtual void setFileName(const std::string& path);
    virtual const std::string& getFileName() const { return m_videoURL; }
    virtual void setURL(const std::string& url);
    virtual const std::string& getURL() const { return m_videoURL; }
    virtual void play();
    virtual void pause();
    virtual void resume();
    virtual void stop();
    virtual void releaseMediaPlayer();
    virtual void seekTo(float seconds);
    virtual bool isPlaying() const { return m_isPlaying; }
    virtual void setKeepAspectRatioEnabled(bool enabled);
    virtual bool isKeepAspectRatioEnabled() const { return m_keepAspectRatioEnabled; }
    virtual void setFullScreenEnabled(bool enabled);
    virtual bool isFullScreenEnabled() const { return m_fullScreenEnabled; }
    // Autoreleased; null before a file or URL is set or without an answer.
    virtual engine::Image* captureImageAtTime(float seconds);
    virtual void captureImageAtTimeAndSaveToFile(const std::string& path, float seconds);
    virtual void addEventListener(EventCallback callback) { m_callback = std::move(callback); }
    virtual void onPlayEvent(EventType event);
    virtual bool getIsStoped() const { return m_isStoped; }
    virtual void setIsStoped(bool stopped) { m_isStoped = stopped; }

    double currentPlaybackTime() const;
    bool getIsViewAlive() const;
    int getVideoPlayerIndex() const { return m_videoPlayerIndex; }
    int getVideoSource() const { return m_videoSource; }

    void draw() override;
    void setVisible(bool visible) override;

    // The Java side's event for a view; an index without a node is ignored.
    static void dispatchEvent(int index, int event);
    static VideoPlayer* playerForIndex(int index);

protected:
    VideoPlayer();

private:
    bool m_isStoped = false;
    bool m_isPlaying = false;
    bool m_fullScreenDirty = false;
    bool m_fullScreenEnabled = false;
    bool m_keepAspectRatioEnabled = false;
    std::string m_videoURL;
    int m_videoSource = 0;
    int m_videoPlayerIndex = -1;
    EventCallback m_callback;
};
