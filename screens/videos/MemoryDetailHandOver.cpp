#include "screens/videos/MemoryDetailHandOver.h"

#include "engine/platform/Log.h"

namespace {
MemoryDetailOpener& opener()
{
    static MemoryDetailOpener hook;
    return hook;
}
} // namespace

void setMemoryDetailOpener(MemoryDetailOpener hook) { opener() = std::move(hook); }

engine::Node* openMemoryDetail(MemoryLayer* owner, const VideoImage& record)
{
    if (opener())
        return opener()(owner, record);
    // Until the detail screen is joined here the tile only says what it holds.
    engine::log("memories: no video detail screen to open %s", record.videoUrl.c_str());
    return nullptr;
}
