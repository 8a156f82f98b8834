/*
 * Shows a local picture at once and swaps in a downloaded one later on the same sprite. init()
 * first tries the cached file; if that does not load, it shows the placeholder and sends a GET
 * request. onResponse() stores the body when there is a cache name, decodes it, registers the
 * texture and initialises the sprite again with it. Listeners learn of the outcome through
 * notifications that carry only a name, not which sprite they concern.
 */
#include "ui/WebSprite.h"

#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>

using namespace engine;

namespace {

// A cache name names one file inside "temp/" and nothing else.
bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

void post(const char* name) { NotificationCenter::getInstance()->postNotification(name); }

} // namespace

WebSprite* WebSprite::create(const std::string& url, const std::string& placeholderFile)
{
    return createAutoreleased<WebSprite>(url, placeholderFile);
}

WebSprite* WebSprite::create(const std::string& url, const std::string& placeholderFile,
                             const std::string& cacheName)
{
    return createAutoreleased<WebSprite>(url, placeholderFile, cacheName);
}

std::string WebSprite::cachePathFor(const std::string& cacheName)
{
    return FileUtils::getInstance()->getWritablePath() + kCacheFolder + cacheName;
}

bool WebSprite::init(const std::string& url, const std::string& placeholderFile)
{
    return init(url, placeholderFile, std::string());
}

bool WebSprite::init(const std::string& url, const std::string& placeholderFile, const std::string& cacheName)
{
    // Stored before anything can return, because onResponse() needs it long after this call.
    m_cacheName = cacheName;
    if (!m_cacheName.empty() && isPlainFileName(m_cacheName)) {
        std::string path = cachePathFor(m_cacheName);
        // A cached file that exists but does not load is no error: the code goes on to the
        // placeholder and downloads the picture again.
        if (FileUtils::getInstance()->isFileExist(path) && initWithFile(path))
            return true;
    }
    // The placeholder comes before the request, so when it cannot be shown nothing is sent.
    if (!initWithFile(placeholderFile))
        return false;

    HttpRequest* request = HttpRequest::create();
    if (!request)
        return false;
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(url);
    // The request keeps the sprite alive until its answer is delivered.
    request->setResponseCallback(this, httpresponse_selector(WebSprite::onResponse));
    HttpClient::getInstance()->send(request);
    return true;
}

bool WebSprite::writeCacheFile(const char* data, std::size_t length) const
{
    std::string path = cachePathFor(m_cacheName);
    // Written beside the file and renamed, so a reader never sees half a picture.
    std::string partial = path + ".part";
    // A name that is not a plain file name leaves the file null and counts as a failed write, so
    // no path outside the folder is opened.
    std::FILE* file = isPlainFileName(m_cacheName) ? std::fopen(partial.c_str(), "wb+") : nullptr;
    if (!file)
        return false;
    bool written = length == 0 || std::fwrite(data, 1, length, file) == length;
    // Closing flushes buffered data and can fail itself, for instance on a full disk. It stands
    // first in the condition so that the file is closed even after a short write.
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

void WebSprite::onResponse(HttpClient*, HttpResponse* response)
{
    // Without a successful answer the sprite simply keeps showing the placeholder.
    if (!response || !response->isSucceed())
        return;
    const std::vector<char>& body = response->getResponseData();

    if (!m_cacheName.empty()) {
        std::string folder = FileUtils::getInstance()->getWritablePath() + kCacheFolder;
        // The process umask stays as it is; the folder gets its mode afterwards.
        if (::mkdir(folder.c_str(), 0777) == 0) {
            ::chmod(folder.c_str(), 0777);
        } else if (errno != EEXIST) {
            // A folder that already exists is the normal case after the first download; any other
            // error gives up before the picture is decoded, so the placeholder stays.
            post(kFailureNotification);
            return;
        }
        if (!writeCacheFile(body.data(), body.size())) {
            std::fprintf(stderr, "Write data to file(%s) failed!\n", m_cacheName.c_str());
            post(kFailureNotification);
            return;
        }
    }

    // Decoded from the response in memory, not from the file just written, so both kinds of sprite
    // share this path.
    RefPtr<Image> image(Image::createWithImageData(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
    if (!image)
        return;
    // Kept in the texture cache so that it comes back when the GL context is made again.
    std::string key = m_cacheName.empty() ? "WebSprite:" + response->getHttpRequest()->getUrl()
                                          : FileUtils::getInstance()->fullPathForFilename(cachePathFor(m_cacheName));
    TextureCache* cache = TextureCache::getInstance();
    // A texture from an earlier download may still sit under this key; it is dropped so that the
    // new picture takes its place.
    cache->removeTextureForKey(key);
    Texture2D* texture = cache->addImage(image.get(), key);
    if (!texture)
        return;
    const Size& size = texture->getContentSize();
    // The rectangle covers the whole texture, so the sprite takes on the size of the downloaded
    // picture rather than that of the placeholder.
    if (!initWithTexture(texture, Rect(0, 0, size.width, size.height)))
        return;
    post(kSuccessNotification);
}
