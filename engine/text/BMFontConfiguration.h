#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

namespace engine {

// A bitmap font read from its text .fnt file (info, common, page, chars,
// char and kerning lines). Configurations are shared by full path.
class BMFontConfiguration : public Ref {
public:
    struct Glyph {
        // Pixels of the page picture, top row 0.
        Rect rect;
        int xOffset = 0;
        int yOffset = 0;
        int xAdvance = 0;
        int page = 0;
    };

    // The cached configuration for the file, parsed on first use; null when
    // the file cannot be read or has no common line.
    [[nodiscard]] static BMFontConfiguration* create(const std::string& fntFile);
    static void purgeCachedData();

    BMFontConfiguration() = default;
    [[nodiscard]] bool initWithFNTFile(const std::string& fntFile);
    // Parses the text of a .fnt file; page files are taken relative to folder.
    [[nodiscard]] bool initWithString(const std::string& text, const std::string& folder);

    const std::string& getFaceName() const { return m_faceName; }
    int getFontSize() const { return m_fontSize; }
    int getCommonHeight() const { return m_commonHeight; }
    int getBase() const { return m_base; }
    // Full paths of the page pictures by page id.
    const std::map<int, std::string>& getPages() const { return m_pages; }
    const Glyph* glyphFor(char32_t codePoint) const;
    int kerningAmount(char32_t first, char32_t second) const;
    std::size_t getGlyphCount() const { return m_glyphs.size(); }

private:
    std::string m_faceName;
    int m_fontSize = 0;
    int m_commonHeight = 0;
    int m_base = 0;
    std::map<int, std::string> m_pages;
    std::unordered_map<char32_t, Glyph> m_glyphs;
    std::unordered_map<std::uint64_t, int> m_kerning;
};

} // namespace engine
