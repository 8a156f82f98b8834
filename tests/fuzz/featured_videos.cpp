// The partner site's featured-video list, as the featured videos panel reads
// it, and the player address made from each entry.
#include "FuzzSupport.h"

#include "screens/videos/NetworkVideo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (auto videos = parseNetworkVideos(fuzzsupport::text(data, size)))
        for (const NetworkVideo& video : *videos)
            playableVideoUrl(video.videourl);
    return 0;
}
