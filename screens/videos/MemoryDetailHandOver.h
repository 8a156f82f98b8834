#pragma once

#include "screens/videos/VideoImage.h"

#include <functional>

namespace engine {
class Node;
}
class MemoryLayer;

// The one place where a memory's video is opened into the video detail
// screen: the opener builds that screen for the record, with the memories
// screen as its VideoDetailLayerDelegate, and returns it (the memories screen
// adds it at z-order 100); null when nothing was opened.
using MemoryDetailOpener = std::function<engine::Node*(MemoryLayer* owner, const VideoImage& record)>;

void setMemoryDetailOpener(MemoryDetailOpener opener);
engine::Node* openMemoryDetail(MemoryLayer* owner, const VideoImage& record);
