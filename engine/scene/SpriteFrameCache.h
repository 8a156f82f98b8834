#pragma once

#include "engine/base/Ref.h"

#include <map>
#include <set>
#include <string>

namespace engine {

class Dictionary;
class SpriteFrame;
class Texture2D;

// Sprite frames by name, loaded from XML property-list sprite sheets
// (formats 0 to 3: a "frames" dictionary and a "metadata" dictionary with
// "format" and "textureFileName").
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // The texture is the sheet's "textureFileName" (next to the plist), or,
    // without one, the plist's name with ".png". False when the plist cannot
    // be read or its texture is missing. A sheet already loaded is skipped.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Frames from an already parsed sheet.
    bool addSpriteFramesWithDictionary(Dictionary* sheet, Texture2D* texture);
    // Retains the frame; replaces one of the same name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // Null (logged) for an unknown name; aliases are looked up too.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    SpriteFrame* getSpriteFrameByName(const std::string& name) const { return spriteFrameByName(name); }

    void removeSpriteFrames();
    // Frames nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    // The frames named in that sheet.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);

    std::size_t getSpriteFrameCount() const { return m_frames.size(); }

    ~SpriteFrameCache();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

private:
    SpriteFrameCache() = default;

    std::map<std::string, RefPtr<SpriteFrame>> m_frames;
    std::map<std::string, std::string> m_aliases;
    std::set<std::string> m_loadedFiles;
};

} // namespace engine
