#pragma once

#include <string>

namespace engine {
class Ref;
}

// The screen under a video detail screen: told when it closes and what
// happened to the video meanwhile.
class VideoDetailLayerDelegate {
public:
    virtual ~VideoDetailLayerDelegate() = default;
    virtual void onBackParentLayer() = 0;
    virtual void onSave(engine::Ref* sender) = 0;
    virtual bool getHasUploaded() = 0;
    virtual void setHasUploadedInfo(bool, const std::string&) {}
    virtual void setSaveVideoInfo(const std::string&) {}
};
