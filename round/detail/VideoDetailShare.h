#pragma once

#include "round/result/ShareTag.h"

#include "engine/base/Geometry.h"

#include <functional>
#include <string>

namespace engine {
class Node;
}
class VideoDetailLayer;

// Where the detail screen meets the sharing side: the channel picker, the
// upload progress popup and the link share (the result screen's own), in
// one place so that tests and other hosts can replace one by assigning it.
struct VideoDetailShare {
    // Opens the picker as a child of the screen with its background at the
    // point; its answer comes back as onShareChannelSelect or
    // onCloseSelectChannel. Returns the picker (null when none is shown).
    std::function<engine::Node*(VideoDetailLayer* screen, engine::Point at)> openChannelPicker;
    // Adds a progress popup at 0 % to the screen; its close button calls the
    // screen's progressLayerCancel.
    std::function<engine::Node*(VideoDetailLayer* screen)> openProgress;
    std::function<void(engine::Node* popup, int percent)> setProgress;
    // Closes the popup and removes it, then runs `then`.
    std::function<void(engine::Node* popup, std::function<void()> then)> closeProgress;
    // Hides the popup at once (failure, cancel).
    std::function<void(engine::Node* popup)> hideProgress;
    // Shares the uploaded video's page on the channel.
    std::function<void(ShareTag channel, const std::string& url, const std::string& thumbnail, int correctCount)> shareVideo;

    static VideoDetailShare& shared();
};
