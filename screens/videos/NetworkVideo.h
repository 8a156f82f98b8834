#pragma once

#include <optional>
#include <string>
#include <vector>

// One featured video of the partner web site's list.
struct NetworkVideo {
    std::string videoname;
    std::string videourl;
    std::string image;
};

// The partner site's reply, text to records. Null when it is not JSON or
// its root is not an array; entries that are not objects with text members,
// or that have no address, are skipped.
std::optional<std::vector<NetworkVideo>> parseNetworkVideos(const std::string& reply);

// The address the phone's player asks for: the first "/e/1" becomes "/e/5".
std::string playableVideoUrl(const std::string& url);
