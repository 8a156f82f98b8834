#pragma once

// The memories screen, told when the album's thumbnails are written and when
// a temporary video is ready.
class VideoManagerDelegate {
public:
    virtual ~VideoManagerDelegate() = default;
    virtual void onWriteImagesFinish() = 0;
    virtual void onSaveTempVideoSuccess() = 0;
};
