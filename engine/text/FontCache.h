#pragma once

#include "engine/base/UniqueHandles.h"
#include "engine/text/FontLookup.h"

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

namespace engine {

// Open TrueType faces by font name and pixel size, shared by every label.
// Faces stay open until purged; the game uses a handful of name/size pairs.
class FontCache {
public:
    static FontCache* getInstance();

    // The face for the name (through FontLookup) at the pixel size; null
    // when no font file could be opened.
    TTF_Font* getFont(const std::string& fontName, int pixelSize);
    // One face of a font's fallback chain at the pixel size.
    TTF_Font* getFont(const FontLookup::FontFile& file, int pixelSize);
    void purge();

    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

private:
    FontCache();

    bool m_ready = false;
    std::map<std::tuple<std::string, int, int>, TTFFontPtr> m_fonts;
};

} // namespace engine
