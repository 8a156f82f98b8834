#pragma once

#include "framework/QMHttpStatus.h"

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

#include <string>

namespace engine {
class SpriteFrame;
class Texture2D;
}

// The framework's web picture sprite over QMHttp: shows a placeholder frame,
// downloads the picture when it enters the scene and keeps it in the
// writable directory's "async_img_cache", named by the MD5 of the URL.
class QMAsyncRemoteSprite : public engine::Sprite {
public:
    static constexpr const char* kCacheFolder = "async_img_cache";
    static constexpr int kTimeoutSeconds = 10;

    [[nodiscard]] static QMAsyncRemoteSprite* create(const std::string& url, const engine::Size& preferredSize,
                                       engine::SpriteFrame* placeholderFrame);
    [[nodiscard]] static QMAsyncRemoteSprite* create(const std::string& url, const engine::Size& preferredSize);
    [[nodiscard]] static QMAsyncRemoteSprite* create(const std::string& url);

    ~QMAsyncRemoteSprite() override;
    [[nodiscard]] virtual bool initWithUrl(const std::string& url, const engine::Size& preferredSize,
                             engine::SpriteFrame* placeholderFrame);

    // Width only or height only: uniform; both: each axis; neither: nothing.
    void adjustToPreferredSize(const engine::Size& size);

    const std::string& getFrameName() const { return m_frameName; }
    const std::string& getCachePath() const { return m_cachePath; }
    bool isDownloadPending() const { return m_downloadPending; }

    void onEnter() override;

    void onDownloaded(QMHttpStatus status, const char* body, int length, void* userData);
    void onProgress(void* report);

private:
    void showTexture(engine::Texture2D* texture);

    std::string m_url; // only while a download is pending or running
    std::string m_frameName;
    std::string m_cachePath;
    engine::Size m_preferredSize;
    bool m_downloadPending = false;
};
