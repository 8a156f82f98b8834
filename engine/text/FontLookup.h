#pragma once

#include <fontconfig/fontconfig.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Turns the font names the game uses ("Arial", "黑体", "Marker Felt", "" ...)
// into installed font files. The game's texts are Chinese whatever font it
// names, so each name gets a chain of faces: the face fontconfig matches for
// the family with lang=zh-cn, then fontconfig's sorted fallbacks. Text is
// drawn character by character with the first face of the chain that has the
// glyph, so a Latin family without Chinese (Nimbus Sans for "Helvetica" once
// the URW fonts are installed) still draws Chinese. A name that is the path of
// an existing .ttf/.ttc/.otf file heads its own chain.
class FontLookup {
public:
    struct FontFile {
        std::string path;
        // Face inside a collection (.ttc).
        int index = 0;
        bool operator==(const FontFile&) const = default;
    };

    class Chain {
    public:
        const std::vector<FontFile>& faces() const { return m_faces; }
        bool empty() const { return m_faces.empty(); }
        // The first face with a glyph for the code point; 0 (the named face)
        // when none has it.
        std::size_t faceFor(char32_t codePoint) const;

    private:
        friend class FontLookup;
        void add(FontFile file, FcCharSet* charset);
        void clear();

        std::vector<FontFile> m_faces;
        std::vector<FcCharSet*> m_charsets; // owned; null when unknown
    };

    static FontLookup* getInstance();

    const Chain& chainForName(const std::string& name);
    // The chain's first face; an empty path when fontconfig finds nothing at all.
    const FontFile& fontFileForName(const std::string& name);
    // The face that draws the code point in this font.
    const FontFile& fontFileForCharacter(const std::string& name, char32_t codePoint);
    // Whether the face has a glyph for the code point (false for a missing file).
    static bool hasGlyph(const FontFile& file, char32_t codePoint);

    // Forgets every chain (after the font configuration changed).
    void purgeCache();

    ~FontLookup();
    FontLookup(const FontLookup&) = delete;
    FontLookup& operator=(const FontLookup&) = delete;

private:
    FontLookup() = default;
    void build(const std::string& name, Chain& chain) const;
    void addSorted(const std::string& family, Chain& chain) const;

    std::unordered_map<std::string, Chain> m_cache;
};

} // namespace engine
