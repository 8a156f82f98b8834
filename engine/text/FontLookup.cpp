/*
 * Maps a font name to a chain of font files, the best match first and fallbacks after it, using
 * Fontconfig. chainForName builds a chain on first request and caches it by name; the lookups by
 * name and by character pick a face from it. Each chain owns a charset per face, and these must be
 * released before Fontconfig is shut down.
 */
#include "engine/text/FontLookup.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

bool hasFontFileExtension(const std::string& name)
{
    auto dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string ext = name.substr(dot + 1);
    // The lambda takes unsigned char because tolower is undefined for negative values. "Arial.TTF"
    // thus counts as a font file.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == "ttf" || ext == "ttc" || ext == "otf";
}

// The charset of a face read from its file (caller owns it), or null.
FcCharSet* charsetOfFile(const FontLookup::FontFile& file)
{
    int count = 0;
    FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.path.c_str()),
                                      static_cast<unsigned>(file.index), nullptr, &count);
    if (!face)
        return nullptr;
    FcCharSet* charset = nullptr;
    FcCharSet* copy = nullptr;
    // The charset found belongs to the pattern, so a reference of its own is taken before the
    // pattern is destroyed.
    if (FcPatternGetCharSet(face, FC_CHARSET, 0, &charset) == FcResultMatch && charset)
        copy = FcCharSetCopy(charset);
    FcPatternDestroy(face);
    return copy;
}

// A lasting object, so the lookups can return a reference even for an empty chain. Its empty path
// makes FontCache::getFont return null.
const FontLookup::FontFile kNoFile;

} // namespace

// Faces with an unknown charset are passed over. When no face has the character the answer is 0,
// the preferred face; an empty chain also gives 0, so callers check for that before indexing.
std::size_t FontLookup::Chain::faceFor(char32_t codePoint) const
{
    for (std::size_t i = 0; i < m_charsets.size(); ++i)
        if (m_charsets[i] && FcCharSetHasChar(m_charsets[i], codePoint))
            return i;
    return 0;
}

// Takes over the charset in every case, destroying it when the face is already listed. The two
// vectors grow in step, as faceFor uses its charset index for the faces too.
void FontLookup::Chain::add(FontFile file, FcCharSet* charset)
{
    if (std::find(m_faces.begin(), m_faces.end(), file) != m_faces.end()) {
        if (charset)
            FcCharSetDestroy(charset);
        return;
    }
    m_faces.push_back(std::move(file));
    m_charsets.push_back(charset);
}

void FontLookup::Chain::clear()
{
    for (FcCharSet* charset : m_charsets)
        if (charset)
            FcCharSetDestroy(charset);
    m_charsets.clear();
    m_faces.clear();
}

FontLookup* FontLookup::getInstance()
{
    static FontLookup instance;
    return &instance;
}

// Fontconfig's own tables are only freed by FcFini; without it every run
// ends with a leak report under the sanitizers.
FontLookup::~FontLookup()
{
    // The charsets are Fontconfig objects, so they go before FcFini.
    purgeCache();
    FcFini();
}

void FontLookup::purgeCache()
{
    for (auto& entry : m_cache)
        entry.second.clear();
    m_cache.clear();
}

const FontLookup::Chain& FontLookup::chainForName(const std::string& name)
{
    auto found = m_cache.find(name);
    if (found != m_cache.end())
        return found->second;
    // The entry is made before building, so a name without fonts is cached as an empty chain and
    // logged once, not at each lookup, until the cache is purged.
    Chain& chain = m_cache[name];
    build(name, chain);
    if (chain.empty())
        log("FontLookup: no installed font for \"%s\"", name.c_str());
    return chain;
}

const FontLookup::FontFile& FontLookup::fontFileForName(const std::string& name)
{
    const Chain& chain = chainForName(name);
    return chain.empty() ? kNoFile : chain.faces().front();
}

const FontLookup::FontFile& FontLookup::fontFileForCharacter(const std::string& name, char32_t codePoint)
{
    const Chain& chain = chainForName(name);
    return chain.empty() ? kNoFile : chain.faces()[chain.faceFor(codePoint)];
}

void FontLookup::build(const std::string& name, Chain& chain) const
{
    // The chain stays empty on failure, and chainForName caches and reports it like an unknown
    // font.
    if (!FcInit())
        return;
    // A font file the game can find leads the chain, with system faces behind it for the
    // characters it lacks. If the file does not exist, the whole name is tried as a family
    // instead.
    if (hasFontFileExtension(name)) {
        FileUtils* files = FileUtils::getInstance();
        std::string full = files->fullPathForFilename(name);
        if (files->isFileExist(full)) {
            FontFile file{full, 0};
            FcCharSet* charset = charsetOfFile(file);
            chain.add(std::move(file), charset);
            addSorted("", chain);
            return;
        }
    }
    addSorted(name, chain);
}

// Appends the installed faces in Fontconfig's order of preference. An empty family leaves the
// choice to the language and the defaults.
void FontLookup::addSorted(const std::string& family, Chain& chain) const
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return;
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Latin family names would otherwise rank Chinese faces low among the fallbacks.
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    // FcFontSort expects a pattern that has been through both substitutions, the configuration's
    // rules first and the defaults second.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    // Trimmed: a face that adds no characters to those before it is left out.
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcPattern* font = sorted->fonts[i];
        // Stays true if the face does not state the property, so such faces are kept.
        FcBool outline = FcTrue;
        // Bitmap faces do not scale to the sizes labels ask for.
        if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline)
            continue;
        FcChar8* path = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch || !path)
            continue;
        // Copies the path, which belongs to the font set destroyed below.
        FontFile file{reinterpret_cast<const char*>(path), 0};
        int index = 0;
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch)
            file.index = index;
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch)
            charset = nullptr;
        // The set keeps its own charset reference, so the chain needs another. A face without one
        // is still added, though faceFor can then choose it only as the default.
        chain.add(std::move(file), charset ? FcCharSetCopy(charset) : nullptr);
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
}

// Reads the font file anew on each call, unlike faceFor, which uses the cached charsets. An
// unreadable file counts as lacking the character.
bool FontLookup::hasGlyph(const FontFile& file, char32_t codePoint)
{
    if (file.path.empty() || !FcInit())
        return false;
    FcCharSet* charset = charsetOfFile(file);
    if (!charset)
        return false;
    bool has = FcCharSetHasChar(charset, codePoint);
    FcCharSetDestroy(charset);
    return has;
}

} // namespace engine
