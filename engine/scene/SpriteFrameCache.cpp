/*
 * Maps names to sprite frames read from property-list sheets. Loading resolves the sheet's full
 * path, obtains a texture, turns the entries under "frames" into SpriteFrames according to the
 * sheet's format number, and records the path in m_loadedFiles so that a repeated load returns at
 * once. Lookup tries frame names first, then aliases. Removing frames also has to forget loaded
 * paths, since a later load would otherwise skip the sheet and leave its frames absent. A hook
 * registered with the Director drops unused frames when cached data is purged.
 */
#include "engine/scene/SpriteFrameCache.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlistReader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

#include <memory>
#include <vector>

namespace engine {

namespace {
std::unique_ptr<SpriteFrameCache> g_instance;
// -1 means no hook is registered; ids from 0 up are valid.
int g_purgeHook = -1;

// Keeps the trailing slash so a file name can be appended directly: "ui/menu.plist" gives "ui/",
// and a bare name gives an empty string.
std::string directoryOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder name, so "v1.2/menu" becomes
    // "v1.2/menu.png", while "ui/menu.plist" becomes "ui/menu.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".png";
    return path.substr(0, dot) + ".png";
}

// The frame of one entry of a sheet in the given format; null when the entry
// lacks what that format needs.
SpriteFrame* frameFromEntry(Dictionary* entry, int format, Texture2D* texture)
{
    using P = PlistReader;
    switch (format) {
    // Format 0 keeps each number under its own key and has no rotation.
    case 0: {
        float x = P::floatValue(entry, "x"), y = P::floatValue(entry, "y");
        float w = P::floatValue(entry, "width"), h = P::floatValue(entry, "height");
        float ox = P::floatValue(entry, "offsetX"), oy = P::floatValue(entry, "offsetY");
        float ow = P::floatValue(entry, "originalWidth", w), oh = P::floatValue(entry, "originalHeight", h);
        // The defaults above cover absent keys; this covers sizes stored as zero.
        if (ow == 0 || oh == 0) {
            ow = w;
            oh = h;
        }
        return SpriteFrame::createWithTexture(texture, Rect(x, y, w, h), false, Point(ox, oy), Size(ow, oh));
    }
    case 1:
    // Formats 1 and 2 share the same string-encoded keys, but the rotated flag is honoured only in
    // format 2.
    case 2: {
        Rect frame = P::rectFromString(P::stringValue(entry, "frame"));
        bool rotated = format == 2 && P::boolValue(entry, "rotated");
        Point offset = P::pointFromString(P::stringValue(entry, "offset"));
        Size source = P::sizeFromString(P::stringValue(entry, "sourceSize"));
        if (source.width == 0 || source.height == 0)
            source = frame.size;
        return SpriteFrame::createWithTexture(texture, frame, rotated, offset, source);
    }
    case 3: {
        Size size = P::sizeFromString(P::stringValue(entry, "spriteSize"));
        Point offset = P::pointFromString(P::stringValue(entry, "spriteOffset"));
        Size source = P::sizeFromString(P::stringValue(entry, "spriteSourceSize"));
        Rect textureRect = P::rectFromString(P::stringValue(entry, "textureRect"));
        bool rotated = P::boolValue(entry, "textureRotated");
        // The order of these fallbacks matters: source falls back to size, so size must be settled
        // first.
        if (size.width == 0 || size.height == 0)
            size = textureRect.size;
        if (source.width == 0 || source.height == 0)
            source = size;
        // The position comes from textureRect and the dimensions from spriteSize: an origin of
        // (100, 50) with a size of 30 by 40 gives (100, 50, 30, 40).
        return SpriteFrame::createWithTexture(texture, Rect(textureRect.origin, size), rotated, offset, source);
    }
    default:
        return nullptr;
    }
}
} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    if (!g_instance) {
        g_instance.reset(new SpriteFrameCache());
        // Registered once, together with the instance. The callback looks at g_instance when it
        // runs instead of capturing a pointer, so it does nothing once the cache is gone.
        g_purgeHook = Director::getInstance()->addPurgeCachedDataHook([] {
            if (g_instance)
                g_instance->removeUnusedSpriteFrames();
        });
    }
    return g_instance.get();
}

void SpriteFrameCache::destroyInstance()
{
    // Unhooks before the cache is destroyed and resets the id, so a second call is harmless and a
    // later getInstance() can register afresh.
    if (g_purgeHook >= 0) {
        if (Director* director = Director::peekInstance())
            director->removePurgeCachedDataHook(g_purgeHook);
        g_purgeHook = -1;
    }
    g_instance.reset();
}

SpriteFrameCache::~SpriteFrameCache() = default;

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    // The resolved path is the key, so different spellings that resolve to the same file count as
    // one sheet.
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plist);
    if (m_loadedFiles.count(fullPath))
        return true;
    Dictionary* sheet = PlistReader::dictionaryWithContentsOfFile(fullPath);
    if (!sheet) {
        log("SpriteFrameCache: cannot read %s", plist.c_str());
        return false;
    }
    std::string textureFile = PlistReader::stringValue(sheet->at<Dictionary>("metadata"), "textureFileName");
    // A texture name in the metadata is relative to the sheet's folder: "ui/menu.plist" naming
    // "atlas.png" loads "ui/atlas.png". With no name given, "ui/menu.png" is tried.
    textureFile = textureFile.empty() ? withPngExtension(fullPath) : directoryOf(fullPath) + textureFile;
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        log("SpriteFrameCache: no texture %s for %s", textureFile.c_str(), plist.c_str());
        return false;
    }
    if (!addSpriteFramesWithDictionary(sheet, texture))
        return false;
    // Recorded only after success, so a failed load can be tried again.
    m_loadedFiles.insert(fullPath);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile)
{
    // The texture is fetched before the loaded-sheet check, so a missing picture fails the call
    // even for a sheet already loaded.
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        log("SpriteFrameCache: no texture %s for %s", textureFile.c_str(), plist.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture)
{
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plist);
    // For a sheet already loaded the given texture is ignored, and the frames keep the one they
    // have.
    if (m_loadedFiles.count(fullPath))
        return true;
    Dictionary* sheet = PlistReader::dictionaryWithContentsOfFile(fullPath);
    if (!sheet || !texture) {
        log("SpriteFrameCache: cannot load %s", plist.c_str());
        return false;
    }
    if (!addSpriteFramesWithDictionary(sheet, texture))
        return false;
    m_loadedFiles.insert(fullPath);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(Dictionary* sheet, Texture2D* texture)
{
    auto* frames = sheet ? sheet->at<Dictionary>("frames") : nullptr;
    if (!frames || !texture)
        return false;
    // A sheet that states no format is read as format 0.
    int format = PlistReader::intValue(sheet->at<Dictionary>("metadata"), "format", 0);
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: unsupported sheet format %d", format);
        return false;
    }
    for (const Dictionary::Entry& e : *frames) {
        // Entries that are not dictionaries are skipped without failing the whole sheet.
        auto* entry = dynamic_cast<Dictionary*>(e.object);
        if (!entry)
            continue;
        SpriteFrame* frame = frameFromEntry(entry, format, texture);
        if (!frame)
            continue;
        addSpriteFrame(frame, e.key);
        if (format == 3) {
            if (auto* aliases = entry->at<Array>("aliases")) {
                // An alias stores the frame's name, not the frame itself, so it follows whatever
                // frame is later registered under that name.
                for (Ref* alias : *aliases)
                    if (auto* name = dynamic_cast<String*>(alias))
                        m_aliases[name->str()] = e.key;
            }
        }
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    // A null frame is ignored; an existing name is overwritten by the newer frame.
    if (frame)
        m_frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const
{
    auto it = m_frames.find(name);
    if (it == m_frames.end()) {
        // A real frame name wins over an equal alias. Aliases are resolved one step only, to a key
        // of m_frames.
        auto alias = m_aliases.find(name);
        if (alias != m_aliases.end())
            it = m_frames.find(alias->second);
    }
    if (it == m_frames.end()) {
        log("SpriteFrameCache: no frame named %s", name.c_str());
        return nullptr;
    }
    // The caller gets a borrowed pointer and must retain the frame to keep it beyond its removal
    // from the cache.
    return it->second.get();
}

void SpriteFrameCache::removeSpriteFrames()
{
    m_frames.clear();
    m_aliases.clear();
    m_loadedFiles.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    bool removed = false;
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 means that the cache's own reference is the last one.
        if (it->second->getReferenceCount() == 1) {
            it = m_frames.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    // A sheet with frames gone must load again when asked for.
    if (removed)
        m_loadedFiles.clear();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    // Given an alias, this removes the frame it stands for, not just the alias.
    auto alias = m_aliases.find(name);
    if (alias != m_aliases.end()) {
        m_frames.erase(alias->second);
        m_aliases.erase(alias);
    } else {
        m_frames.erase(name);
    }
    // Nothing records which sheet a frame came from, so all paths are forgotten and any sheet can
    // be loaded again.
    m_loadedFiles.clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plist);
    // The sheet is read again to learn its frame names. If it cannot be read, no frames are
    // removed, but its path is still forgotten.
    Dictionary* sheet = PlistReader::dictionaryWithContentsOfFile(fullPath);
    if (auto* frames = sheet ? sheet->at<Dictionary>("frames") : nullptr)
        for (const Dictionary::Entry& e : *frames)
            m_frames.erase(e.key);
    m_loadedFiles.erase(fullPath);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture)
{
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // Matches by texture object. erase() returns the next iterator, which keeps the loop valid
        // while entries disappear.
        if (it->second->getTexture() == texture)
            it = m_frames.erase(it);
        else
            ++it;
    }
    m_loadedFiles.clear();
}

} // namespace engine
