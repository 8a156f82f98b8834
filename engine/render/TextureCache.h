#pragma once

#include "engine/base/Ref.h"

#include <map>
#include <string>

namespace engine {

class Image;
class Texture2D;

// Textures shared by name: pictures by their full path (through
// FileUtils::fullPathForFilename), images added by a key of the caller's.
// The cache holds one reference; users retain what they keep, so removing
// or purging a texture that is still drawn only drops the cache's hold.
class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // The cached texture for the file, loading it on first use; null when the
    // file cannot be read or decoded.
    Texture2D* addImage(const std::string& path);
    // The texture cached under the key, or one made from the image (which is
    // kept, to upload it again after the context is recreated).
    Texture2D* addImage(Image* image, const std::string& key);
    // By key, or by file name resolved to its full path.
    Texture2D* textureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops the textures nothing but the cache holds.
    void removeUnusedTextures();
    // Uploads every cached texture again after the context was recreated:
    // files are decoded again, keyed images come from the kept copy.
    void reloadAllTextures();

    std::size_t getTextureCount() const { return m_entries.size(); }

    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

private:
    TextureCache();

    struct Entry {
        RefPtr<Texture2D> texture;
        // Kept for keyed textures only; file textures decode the file again.
        RefPtr<Image> image;
        bool fromFile = false;
    };
    std::map<std::string, Entry> m_entries;
};

} // namespace engine
