/*
 * Turns a JSON reply into NetworkVideo records, with textMember checking one member at a time, and
 * rewrites an address for playing. No state is kept between calls.
 */
#include "screens/videos/NetworkVideo.h"

#include "utils/RapidJson.h"

namespace {
// Returns false for a missing or non-text member and leaves out unchanged. Passing the length
// keeps text with a null character inside whole.
bool textMember(const rapidjson::Value& entry, const char* name, std::string& out)
{
    auto found = entry.FindMember(name);
    if (found == entry.MemberEnd() || !found->value.IsString())
        return false;
    out.assign(found->value.GetString(), found->value.GetStringLength());
    return true;
}
} // namespace

std::optional<std::vector<NetworkVideo>> parseNetworkVideos(const std::string& reply)
{
    rapidjson::Document root;
    root.Parse(reply.c_str(), reply.size());
    if (root.HasParseError() || !root.IsArray())
        return std::nullopt;
    std::vector<NetworkVideo> videos;
    for (const rapidjson::Value& entry : root.GetArray()) {
        NetworkVideo video;
        // The tests run left to right, so textMember is reached only with an object, which
        // FindMember requires.
        if (!entry.IsObject() || !textMember(entry, "videoname", video.videoname) ||
            !textMember(entry, "videourl", video.videourl) || !textMember(entry, "image", video.image) ||
            video.videourl.empty())
            continue;
        videos.push_back(std::move(video));
    }
    return videos;
}

std::string playableVideoUrl(const std::string& url)
{
    std::string playable = url;
    if (auto at = playable.find("/e/1"); at != std::string::npos)
        playable.replace(at, 4, "/e/5");
    return playable;
}
