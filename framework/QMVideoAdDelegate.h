#pragma once

// The ad network a video-ad result comes from.
enum VideoAdType {
    VideoAdTypeDM = 0,
    VideoAdTypeYoumi = 1,
};

// Hears a video-ad bridge; nothing reports to it on this platform.
class QMVideoAdDelegate {
public:
    virtual ~QMVideoAdDelegate() = default;

    virtual void onVideoAdShowSuccess(long points, VideoAdType type) = 0;
    virtual void onVideoAdCheckAvailable(bool available, VideoAdType type) = 0;
};
