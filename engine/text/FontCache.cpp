#include "engine/text/FontCache.h"

#include "engine/platform/Log.h"
#include "engine/text/FontLookup.h"

namespace engine {

FontCache* FontCache::getInstance()
{
    static FontCache instance;
    return &instance;
}

FontCache::FontCache()
{
    m_ready = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!m_ready)
        log("FontCache: TTF_Init failed: %s", TTF_GetError());
}

// TTF_Quit is left out: the cache lives until exit and others may use the library.
FontCache::~FontCache() = default;

TTF_Font* FontCache::getFont(const std::string& fontName, int pixelSize)
{
    return getFont(FontLookup::getInstance()->fontFileForName(fontName), pixelSize);
}

TTF_Font* FontCache::getFont(const FontLookup::FontFile& file, int pixelSize)
{
    if (!m_ready || pixelSize <= 0 || file.path.empty())
        return nullptr;
    auto key = std::make_tuple(file.path, file.index, pixelSize);
    auto found = m_fonts.find(key);
    if (found != m_fonts.end())
        return found->second.get();
    // At 72 dpi (SDL_ttf's default) a point size is the em size in pixels.
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
    if (!font) {
        log("FontCache: cannot open %s: %s", file.path.c_str(), TTF_GetError());
        m_fonts.emplace(key, nullptr); // asked once, not on every character
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
    TTF_SetFontKerning(font, 1);
    m_fonts.emplace(key, TTFFontPtr(font));
    return font;
}

void FontCache::purge()
{
    m_fonts.clear();
}

} // namespace engine
