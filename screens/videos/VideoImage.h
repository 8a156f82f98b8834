#pragma once

#include "game/SliceVideoInfo.h"

#include <memory>
#include <string>
#include <vector>

// A saved round video joined with its gallery thumbnail. Copies share the
// clip list.
struct VideoImage {
    std::string channel;
    std::string date;
    std::string videoUrl;
    std::string imageUrl;
    std::string shareUrl;
    bool hasUpload = false;
    int iCorrectCnt = 0;
    std::string videoTimeFilePath;
    bool hasOpened = false;
    std::shared_ptr<std::vector<SliceVideoInfo>> sliceVideoInfo = std::make_shared<std::vector<SliceVideoInfo>>();

    // Uploaded, with a page to share.
    bool isUploaded() const { return hasUpload && !shareUrl.empty(); }
};
