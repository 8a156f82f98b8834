#pragma once

#include <string>

// One clip of a round video: whether it was uploaded, and its address.
struct SliceVideoInfo {
    bool isUploaded = false;
    std::string url;
};
