#pragma once

// Hears where the gallery copy of the recording went.
class VideoSaveDelegate {
public:
    virtual ~VideoSaveDelegate() = default;
    virtual void onSaveFinish(const char* path) = 0;
    virtual void onSaveFail() = 0;
};
