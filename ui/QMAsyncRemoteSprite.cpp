/*
 * A sprite that shows a picture from a URL and keeps a copy on disk. Initialisation looks for the
 * picture in the sprite frame cache and then in the cache folder; otherwise it shows the
 * placeholder, or an empty sprite, and marks a download as pending. Entering the scene starts that
 * download, and its result is decoded, put in the texture cache, saved to disk and shown. Both
 * routes end by scaling the picture to the preferred size.
 */
#include "ui/QMAsyncRemoteSprite.h"

#include "framework/QMFunctions.h"
#include "framework/QMHttp.h"

#include "host/JavaBridge.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <memory>

using namespace engine;

namespace {

constexpr const char* kNativeInterface = "org/quarrymint/QMNativeInterface";

// Pictures our decoder cannot read are handed to the Java side, which
// answers PNG bytes (or nothing).
Image* decodeThroughJava(const char* body, int length)
{
    host::CallResult reply = host::JavaBridge::shared().callStatic(
        kNativeInterface, "convertImageDataToPng", "([B)[B",
        {host::Value::fromBytes(body, static_cast<std::size_t>(length))});
    if (!reply.called())
        return nullptr;
    host::Value::Bytes png = reply.value.toBytes();
    if (png.empty())
        return nullptr;
    return Image::createWithImageData(png.data(), png.size());
}

} // namespace

QMAsyncRemoteSprite* QMAsyncRemoteSprite::create(const std::string& url, const Size& preferredSize,
                                                 SpriteFrame* placeholderFrame)
{
    auto* sprite = new QMAsyncRemoteSprite();
    if (sprite->initWithUrl(url, preferredSize, placeholderFrame)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

QMAsyncRemoteSprite* QMAsyncRemoteSprite::create(const std::string& url, const Size& preferredSize)
{
    return create(url, preferredSize, nullptr);
}

QMAsyncRemoteSprite* QMAsyncRemoteSprite::create(const std::string& url) { return create(url, Size::ZERO, nullptr); }

QMAsyncRemoteSprite::~QMAsyncRemoteSprite()
{
    // A late result must not reach a sprite that is gone.
    QMHttp::shared()->unregisterTarget(this);
}

bool QMAsyncRemoteSprite::initWithUrl(const std::string& url, const Size& preferredSize,
                                      SpriteFrame* placeholderFrame)
{
    // The same URL gives the same name, so a later sprite finds the picture an earlier one saved.
    m_frameName = std::string(QMMd5(url.c_str())) + ".png";
    std::string folder = QMPathJoin(FileUtils::getInstance()->getWritablePath().c_str(), kCacheFolder);
    m_cachePath = QMPathJoin(folder.c_str(), m_frameName.c_str());
    m_preferredSize = preferredSize;

    // The file is tried only when no frame has this name; a frame that fails to load leads to the
    // placeholder.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(m_frameName)) {
        if (initWithSpriteFrame(frame)) {
            adjustToPreferredSize(m_preferredSize);
            return true;
        }
    } else if (FileUtils::getInstance()->isFileExist(m_cachePath) && initWithFile(m_cachePath)) {
        adjustToPreferredSize(m_preferredSize);
        return true;
    }

    bool shown = placeholderFrame ? initWithSpriteFrame(placeholderFrame) : init();
    if (!shown)
        return false;
    m_url = url;
    // The request waits for onEnter, so a sprite that never enters a scene downloads nothing.
    m_downloadPending = true;
    return true;
}

void QMAsyncRemoteSprite::adjustToPreferredSize(const Size& size)
{
    const Size& content = getContentSize();
    // Both are divisors below; an empty sprite keeps its scale.
    if (content.width <= 0 || content.height <= 0)
        return;
    // A zero side follows the other: for a 100 by 50 picture, 200 by 0 scales by 2 and gives 200
    // by 100, while 200 by 200 scales by 2 and 4 and stretches it. Zero on both sides leaves the
    // scale alone.
    if (size.width != 0 && size.height == 0) {
        setScale(size.width / content.width);
    } else if (size.width != 0 && size.height != 0) {
        setScaleX(size.width / content.width);
        setScaleY(size.height / content.height);
    } else if (size.width == 0 && size.height != 0) {
        setScale(size.height / content.height);
    }
}

void QMAsyncRemoteSprite::onEnter()
{
    Sprite::onEnter();
    if (!m_downloadPending)
        return;
    // Cleared first, so leaving and entering the scene again does not ask twice.
    m_downloadPending = false;
    QMHttp::shared()->http(m_url.c_str(), nullptr, this, qmhttp_selector(QMAsyncRemoteSprite::onDownloaded), nullptr,
                           true, false, kTimeoutSeconds, this, qmasync_selector(QMAsyncRemoteSprite::onProgress));
}

void QMAsyncRemoteSprite::onProgress(void* report)
{
    // Nothing to show; the report is ours to free.
    delete static_cast<QMHttpProgress*>(report);
}

void QMAsyncRemoteSprite::onDownloaded(QMHttpStatus status, const char* body, int length, void*)
{
    if (status != QMHttpStatusDone)
        return;
    m_url.clear();
    // A file already there means its folder exists; otherwise the folder has to be made before
    // saving.
    if (!FileUtils::getInstance()->isFileExist(m_cachePath)) {
        if (!QMPathCreate(QMGetDirectoryFromPath(m_cachePath.c_str())))
            return;
    }
    RefPtr<Image> image(length > 0 ? Image::createWithImageData(reinterpret_cast<const unsigned char*>(body),
                                                                 static_cast<std::size_t>(length))
                                   : nullptr);
    if (!image && length > 0)
        image = decodeThroughJava(body, length);
    if (!image)
        return;
    // Cached under its file's path, so the GL context can be made again.
    TextureCache* cache = TextureCache::getInstance();
    // The old texture under this key goes first, so that the entry holds the picture just
    // received.
    cache->removeTextureForKey(m_cachePath);
    Texture2D* texture = cache->addImage(image.get(), m_cachePath);
    if (!texture)
        return;
    // Reached only once a texture exists, so a download that gave none is not saved.
    image->saveToFile(m_cachePath, false);
    showTexture(texture);
}

void QMAsyncRemoteSprite::showTexture(Texture2D* texture)
{
    setTexture(texture);
    const Size& size = texture->getContentSize();
    // The placeholder may have been part of a larger texture, so the rect is reset to the whole
    // new one.
    setTextureRect(Rect(0, 0, size.width, size.height));
    setContentSize(size);
    // The scale is worked out from the content size, so this has to follow the line that sets it.
    adjustToPreferredSize(m_preferredSize);
}
