/*
 * Shares textures through one map, so a picture asked for twice is decoded and uploaded once. Both
 * ways of adding look the key up first and store an entry after the upload has worked, so a
 * failure leaves nothing behind and the next call tries again. An entry also records where its
 * pixels come from, the file named by its key or a kept image, which is what reloading after a
 * lost context goes by.
 */
#include "engine/render/TextureCache.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

#include <memory>

namespace engine {

namespace {
std::unique_ptr<TextureCache> g_instance;
}

TextureCache* TextureCache::getInstance()
{
    if (!g_instance)
        g_instance.reset(new TextureCache());
    return g_instance.get();
}

void TextureCache::destroyInstance() { g_instance.reset(); }

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() = default;

Texture2D* TextureCache::addImage(const std::string& path)
{
    if (path.empty())
        return nullptr;
    // The full path is the key, so two names that resolve to the same file share one texture.
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    auto found = m_entries.find(fullPath);
    if (found != m_entries.end())
        return found->second.texture.get();
    // The decoded pixels go as soon as they are uploaded: a screen that loads
    // many pictures in one frame would otherwise hold them all till it ends.
    auto* image = new Image();
    Texture2D* texture = image->initWithImageFile(fullPath) ? Texture2D::createWithImage(image) : nullptr;
    image->release();
    if (!texture) {
        log("TextureCache: cannot load %s", path.c_str());
        return nullptr;
    }
    Entry& entry = m_entries[fullPath];
    entry.texture = texture;
    entry.fromFile = true;
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key)
{
    // An existing key wins: the image passed in is then ignored, even if its pixels differ.
    if (!key.empty()) {
        auto found = m_entries.find(key);
        if (found != m_entries.end())
            return found->second.texture.get();
    }
    Texture2D* texture = image ? Texture2D::createWithImage(image) : nullptr;
    if (!texture)
        return nullptr;
    // An image without a key is uploaded but has no name to be found by.
    if (key.empty())
        return texture;
    Entry& entry = m_entries[key];
    entry.texture = texture;
    entry.image = image;
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const
{
    // The key is tried as given first, because keyed images are stored under their unresolved key.
    auto found = m_entries.find(key);
    if (found == m_entries.end())
        found = m_entries.find(FileUtils::getInstance()->fullPathForFilename(key));
    return found == m_entries.end() ? nullptr : found->second.texture.get();
}

void TextureCache::removeTexture(Texture2D* texture)
{
    if (!texture)
        return;
    // The map is ordered by key, so finding a texture means walking it all; erase returns the next
    // entry, which keeps the iterator valid.
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->second.texture.get() == texture ? m_entries.erase(it) : std::next(it);
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    if (m_entries.erase(key) == 0)
        m_entries.erase(FileUtils::getInstance()->fullPathForFilename(key));
}

void TextureCache::removeAllTextures() { m_entries.clear(); }

void TextureCache::removeUnusedTextures()
{
    // A count of 1 is the entry's own reference, so nobody else holds the texture.
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->second.texture->getReferenceCount() == 1 ? m_entries.erase(it) : std::next(it);
}

void TextureCache::reloadAllTextures()
{
    for (auto& [key, entry] : m_entries) {
        Texture2D* texture = entry.texture.get();
        RefPtr<Image> image = entry.image;
        // For file entries the key is itself the path to decode.
        if (entry.fromFile)
            image = Image::createWithImageFile(key);
        if (!image || !texture->reloadWithImage(image.get())) {
            log("TextureCache: cannot reload %s", key.c_str());
            // The entry stays in the map with name 0, and users still hold a valid object.
            texture->dropLostName();
        }
    }
}

} // namespace engine
