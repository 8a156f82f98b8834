#pragma once

#include <memory>
#include <string>
#include <vector>

// One saved round video as recorded in "information.json".
struct VideoInfo {
    std::string channel;
    std::string date;
    std::string videoUrl;
    std::string shareUrl;
    bool hasUpload = false;
    bool hasShared = false;
    int iCorrectCnt = 0;
    std::string videoTimeFilePath; // relative to the writable directory
    bool hasOpened = false;
    // One clip address per word; copies of a record share the list.
    std::shared_ptr<std::vector<std::string>> sliceUrl = std::make_shared<std::vector<std::string>>();
};
