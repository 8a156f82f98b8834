#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <string>

class VideoPlayer;

// Grabs pictures from a video player on worker threads and announces each
// with "CaptureVideoImageSuccess" on the rendering thread.
class VideoCaptureSprite : public engine::Node {
public:
    [[nodiscard]] static VideoCaptureSprite* createWithVideoPlayer(VideoPlayer* player, const std::string& path);
    ~VideoCaptureSprite() override;

    // One detached thread that grabs the picture at that time.
    void startCaptureWithTime(float seconds);

    // Whether the screen showing the thumbnails is being left; the grabs
    // then end without a picture. Set by that screen.
    static void setLeavingQuery(std::function<bool()> query);
    static const std::string& thumbnailFolder();
    VideoPlayer* getPlayer() const { return m_player.get(); }

private:
    void onStopCapture(engine::Ref* object);

    engine::RefPtr<VideoPlayer> m_player;
};
