/*
 * Reads text bitmap fonts and shares the results. create looks in a cache keyed by full path and,
 * on a miss, loads the file through initWithFNTFile, which hands the text to initWithString. That
 * splits it into lines, has parseLine cut each into a tag and pairs, and stores what the known
 * tags carry. Glyph and kerning lookups afterwards only read the filled maps.
 */
#include "engine/text/BMFontConfiguration.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace engine {

namespace {

// Held in a function so that the map is built on first use, whatever the order of static
// initialisation.
std::map<std::string, RefPtr<BMFontConfiguration>>& cache()
{
    static std::map<std::string, RefPtr<BMFontConfiguration>> configurations;
    return configurations;
}

// One line as its tag and key=value pairs; quoted values may hold blanks.
struct Line {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> values;

    // With a repeated key the first value wins. The pointer is into this Line and lasts no longer
    // than it.
    const std::string* find(std::string_view key) const
    {
        for (const auto& [k, v] : values)
            if (k == key)
                return &v;
        return nullptr;
    }
    // Gives fallback both for a missing key and for text that does not start with a number or
    // overflows int, as from_chars then leaves value alone. Trailing characters are ignored, so
    // "12px" reads as 12.
    int integer(std::string_view key, int fallback = 0) const
    {
        const std::string* text = find(key);
        if (!text)
            return fallback;
        int value = fallback;
        const char* begin = text->data();
        // from_chars does not accept a leading plus sign.
        if (!text->empty() && *begin == '+')
            ++begin;
        std::from_chars(begin, text->data() + text->size(), value);
        return value;
    }
};

// For example, char id=65 x=10 gives the tag "char" and the pairs (id, 65) and (x, 10). A word
// without an equals sign becomes a key with an empty value, and an empty line gives an empty tag,
// which initWithString ignores.
Line parseLine(std::string_view text)
{
    Line line;
    std::size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r'))
            ++pos;
    };
    skipBlanks();
    std::size_t start = pos;
    while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t' && text[pos] != '\r')
        ++pos;
    line.tag = std::string(text.substr(start, pos - start));
    while (true) {
        skipBlanks();
        if (pos >= text.size())
            break;
        start = pos;
        while (pos < text.size() && text[pos] != '=' && text[pos] != ' ' && text[pos] != '\t')
            ++pos;
        std::string key(text.substr(start, pos - start));
        std::string value;
        if (pos < text.size() && text[pos] == '=') {
            ++pos;
            if (pos < text.size() && text[pos] == '"') {
                std::size_t close = text.find('"', pos + 1);
                // An unclosed quote takes the rest of the line; pos then lands past the end and
                // the loop stops.
                if (close == std::string_view::npos)
                    close = text.size();
                value = std::string(text.substr(pos + 1, close - pos - 1));
                pos = close + 1;
            } else {
                start = pos;
                while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t' && text[pos] != '\r')
                    ++pos;
                value = std::string(text.substr(start, pos - start));
            }
        }
        line.values.emplace_back(std::move(key), std::move(value));
    }
    return line;
}

// Packs the ordered pair into one key, first in the upper 32 bits, so (A, V) and (V, A) stay
// distinct.
std::uint64_t kerningKey(char32_t first, char32_t second)
{
    return (static_cast<std::uint64_t>(first) << 32) | second;
}

} // namespace

// The returned pointer carries no reference for the caller: one who needs it beyond
// purgeCachedData must retain it.
BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile)
{
    std::string full = FileUtils::getInstance()->fullPathForFilename(fntFile);
    auto found = cache().find(full);
    if (found != cache().end())
        return found->second.get();
    auto* configuration = new BMFontConfiguration();
    // A failed load is not cached, so the next request tries the file again.
    if (!configuration->initWithFNTFile(full)) {
        delete configuration;
        return nullptr;
    }
    cache().emplace(full, RefPtr<BMFontConfiguration>(configuration));
    configuration->release(); // the cache holds it now
    return configuration;
}

void BMFontConfiguration::purgeCachedData() { cache().clear(); }

bool BMFontConfiguration::initWithFNTFile(const std::string& fntFile)
{
    std::string full = FileUtils::getInstance()->fullPathForFilename(fntFile);
    std::vector<unsigned char> bytes;
    if (!FileUtils::getInstance()->getFileData(full, bytes)) {
        log("BMFontConfiguration: cannot read %s", fntFile.c_str());
        return false;
    }
    auto slash = full.rfind('/');
    // Keeps the trailing slash, since page names are appended directly: "fonts/a.fnt" gives
    // "fonts/". Without a slash it stays empty.
    std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
    if (!initWithString(std::string(bytes.begin(), bytes.end()), folder)) {
        log("BMFontConfiguration: %s is not a text bitmap font", fntFile.c_str());
        return false;
    }
    return true;
}

// Adds to whatever the maps already hold; a later line for the same page, glyph or pair replaces
// the earlier one. Unknown tags, the "chars" count among them, are skipped, so nothing relies on
// that count.
bool BMFontConfiguration::initWithString(const std::string& text, const std::string& folder)
{
    bool haveCommon = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        Line line = parseLine(std::string_view(text).substr(start, end - start));
        // Steps over the newline. After a last line without one, start passes the size and ends
        // the loop.
        start = end + 1;

        if (line.tag == "info") {
            if (const std::string* face = line.find("face"))
                m_faceName = *face;
            m_fontSize = line.integer("size");
        } else if (line.tag == "common") {
            m_commonHeight = line.integer("lineHeight");
            m_base = line.integer("base");
            haveCommon = true;
        } else if (line.tag == "page") {
            const std::string* file = line.find("file");
            if (file && !file->empty())
                m_pages[line.integer("id")] = folder + *file;
        } else if (line.tag == "char") {
            Glyph glyph;
            glyph.rect = Rect(static_cast<float>(line.integer("x")), static_cast<float>(line.integer("y")),
                              static_cast<float>(line.integer("width")), static_cast<float>(line.integer("height")));
            glyph.xOffset = line.integer("xoffset");
            glyph.yOffset = line.integer("yoffset");
            glyph.xAdvance = line.integer("xadvance");
            glyph.page = line.integer("page");
            // The -1 default marks a missing or unreadable id, so such a glyph is dropped instead
            // of landing on code point 0.
            int id = line.integer("id", -1);
            if (id >= 0)
                m_glyphs[static_cast<char32_t>(id)] = glyph;
        } else if (line.tag == "kerning") {
            int first = line.integer("first", -1), second = line.integer("second", -1);
            if (first >= 0 && second >= 0)
                m_kerning[kerningKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] =
                    line.integer("amount");
        }
    }
    // A page is needed as well as the common line, so other text files are turned down here.
    return haveCommon && !m_pages.empty();
}

// Null for a code point the font lacks. The pointer is into the map and dies with the
// configuration.
const BMFontConfiguration::Glyph* BMFontConfiguration::glyphFor(char32_t codePoint) const
{
    auto found = m_glyphs.find(codePoint);
    return found == m_glyphs.end() ? nullptr : &found->second;
}

int BMFontConfiguration::kerningAmount(char32_t first, char32_t second) const
{
    auto found = m_kerning.find(kerningKey(first, second));
    return found == m_kerning.end() ? 0 : found->second;
}

} // namespace engine
