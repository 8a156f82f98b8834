#include "engine/text/FontLookup.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <fontconfig/fontconfig.h>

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
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == "ttf" || ext == "ttc" || ext == "otf";
}

} // namespace

FontLookup* FontLookup::getInstance()
{
    static FontLookup instance;
    return &instance;
}

// Fontconfig's own tables are only freed by FcFini; without it every run
// ends with a leak report under the sanitizers.
FontLookup::~FontLookup() { FcFini(); }

const FontLookup::FontFile& FontLookup::fontFileForName(const std::string& name)
{
    auto found = m_cache.find(name);
    if (found != m_cache.end())
        return found->second;
    FontFile file = lookup(name);
    if (file.path.empty())
        log("FontLookup: no installed font for \"%s\"", name.c_str());
    return m_cache.emplace(name, std::move(file)).first->second;
}

FontLookup::FontFile FontLookup::lookup(const std::string& name) const
{
    if (hasFontFileExtension(name)) {
        FileUtils* files = FileUtils::getInstance();
        std::string full = files->fullPathForFilename(name);
        if (files->isFileExist(full))
            return {full, 0};
    }

    if (!FcInit())
        return {};
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return {};
    if (!name.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // Latin family names would otherwise land on a font without Chinese glyphs.
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FontFile file;
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file.path = reinterpret_cast<const char*>(path);
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
            file.index = index;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

bool FontLookup::hasGlyph(const FontFile& file, char32_t codePoint)
{
    if (file.path.empty() || !FcInit())
        return false;
    int count = 0;
    FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.path.c_str()), file.index, nullptr, &count);
    if (!face)
        return false;
    bool has = false;
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(face, FC_CHARSET, 0, &charset) == FcResultMatch && charset)
        has = FcCharSetHasChar(charset, codePoint);
    FcPatternDestroy(face);
    return has;
}

} // namespace engine
