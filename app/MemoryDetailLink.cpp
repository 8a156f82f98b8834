/*
 * Registers a callback that copies a saved video's record into a VideoInfo and opens the detail
 * screen on it, with the memories layer as its delegate.
 */
#include "app/MemoryDetailLink.h"

#include "round/detail/VideoDetailLayer.h"
#include "screens/videos/MemoryDetailHandOver.h"
#include "screens/videos/MemoryLayer.h"
#include "game/VideoInfo.h"

namespace app {

void linkMemoryDetail()
{
    setMemoryDetailOpener([](MemoryLayer* owner, const VideoImage& record) -> engine::Node* {
        VideoInfo info;
        info.channel = record.channel;
        info.date = record.date;
        info.videoUrl = record.videoUrl;
        info.shareUrl = record.shareUrl;
        info.hasUpload = record.hasUpload;
        info.iCorrectCnt = record.iCorrectCnt;
        info.videoTimeFilePath = record.videoTimeFilePath;
        VideoDetailLayer* detail =
            VideoDetailLayer::createWithSavedVideo(record.videoUrl, info, record.iCorrectCnt, record.sliceVideoInfo.get());
        // A failed creation is handed back as null, so code that calls the opener must expect it.
        if (detail)
            detail->setDelegate(owner);
        return detail;
    });
}

} // namespace app
