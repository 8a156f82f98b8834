#pragma once

#include <string>

// One recommended video of the more-videos panel.
struct VideoData {
    int order = 9999;
    std::string img;
    std::string description;
    std::string video;
};
