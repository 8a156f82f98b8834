#pragma once

#include <string>
#include <unordered_map>

namespace engine {

// Turns the font names the game uses ("Arial", "黑体", "Marker Felt", "" ...)
// into installed font files. The game's texts are Chinese whatever font it
// names, so fontconfig is asked for the family *with Chinese coverage*; a
// name that is the path of an existing .ttf/.ttc/.otf file is used as it is.
class FontLookup {
public:
    struct FontFile {
        std::string path;
        // Face inside a collection (.ttc).
        int index = 0;
        bool operator==(const FontFile&) const = default;
    };

    static FontLookup* getInstance();

    // An empty path when fontconfig finds nothing at all.
    const FontFile& fontFileForName(const std::string& name);
    // Whether the face has a glyph for the code point (false for a missing file).
    static bool hasGlyph(const FontFile& file, char32_t codePoint);

    void purgeCache() { m_cache.clear(); }

    ~FontLookup();
    FontLookup(const FontLookup&) = delete;
    FontLookup& operator=(const FontLookup&) = delete;

private:
    FontLookup() = default;
    FontFile lookup(const std::string& name) const;

    std::unordered_map<std::string, FontFile> m_cache;
};

} // namespace engine
