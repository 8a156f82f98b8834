#pragma once

#include "engine/scene/Sprite.h"

#include <string>

namespace engine {
class HttpClient;
class HttpResponse;
}

// A sprite that shows a placeholder at once and the picture at a URL when it
// has arrived. With a cache name the picture is kept under the writable
// directory's "temp/" and shown from there next time without a download.
class WebSprite : public engine::Sprite {
public:
    static constexpr const char* kSuccessNotification = "WebSpriteDownloadSuccess";
    static constexpr const char* kFailureNotification = "WebSpriteDownloadFailure";
    static constexpr const char* kCacheFolder = "temp/";

    // Null when the placeholder cannot be shown.
    [[nodiscard]] static WebSprite* create(const std::string& url, const std::string& placeholderFile);
    [[nodiscard]] static WebSprite* create(const std::string& url, const std::string& placeholderFile,
                             const std::string& cacheName);

    using engine::Sprite::init;
    [[nodiscard]] virtual bool init(const std::string& url, const std::string& placeholderFile);
    [[nodiscard]] virtual bool init(const std::string& url, const std::string& placeholderFile, const std::string& cacheName);

    const std::string& getCacheName() const { return m_cacheName; }
    // "<writable directory>temp/<cache name>".
    static std::string cachePathFor(const std::string& cacheName);

    void onResponse(engine::HttpClient* client, engine::HttpResponse* response);

private:
    bool writeCacheFile(const char* data, std::size_t length) const;

    std::string m_cacheName;
};
