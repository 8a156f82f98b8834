/*
 * Measures and places a string in whole font pixels, then converts the result to points for the
 * quads and the content size. Loading a font fills the configuration and the page textures
 * together. The setters that change text, font, width or alignment then run updateLabel, which
 * breaks the lines, measures them and walks them again to place glyphs. Measuring and placing must
 * advance the pen in the same way, or aligned lines would drift from their computed widths.
 */
#include "engine/text/LabelBMFont.h"

#include "engine/platform/Director.h"
#include "engine/platform/Log.h"
#include "engine/render/CreateWith.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/text/LineBreaker.h"
#include "engine/text/Utf8.h"

#include <algorithm>

namespace engine {

LabelBMFont* LabelBMFont::create() { return createAutoreleased<LabelBMFont>(); }

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile)
{
    // With width 0, lines break only at newlines.
    return create(text, fntFile, 0, TextHAlignment::Left, Point::ZERO);
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment, Point imageOffset)
{
    return createAutoreleasedWith<LabelBMFont>([&](LabelBMFont* label) {
        return label->initWithString(text, fntFile, width, alignment, imageOffset);
    });
}

bool LabelBMFont::init() { return initWithString("", "", 0, TextHAlignment::Left, Point::ZERO); }

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment, Point imageOffset)
{
    if (!Node::init())
        return false;
    // An empty label without a font may get one later.
    if (!fntFile.empty() && !loadFont(fntFile))
        return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    m_string = text;
    m_width = width;
    m_alignment = alignment;
    m_imageOffset = imageOffset;
    updateLabel();
    return true;
}

// Everything is loaded into locals first and the members are assigned only after the last page
// succeeds, so a failure leaves the old font in use.
bool LabelBMFont::loadFont(const std::string& fntFile)
{
    BMFontConfiguration* configuration = BMFontConfiguration::create(fntFile);
    if (!configuration)
        return false;
    std::map<int, RefPtr<Texture2D>> pages;
    for (const auto& [id, path] : configuration->getPages()) {
        Texture2D* texture = TextureCache::getInstance()->addImage(path);
        if (!texture) {
            log("LabelBMFont: cannot load page %s of %s", path.c_str(), fntFile.c_str());
            return false;
        }
        pages.emplace(id, RefPtr<Texture2D>(texture));
    }
    m_configuration = configuration;
    m_pageTextures = std::move(pages);
    m_fntFile = fntFile;
    // The map is ordered by page id, so the page with the lowest id decides the blending for all
    // of them.
    if (!m_pageTextures.empty())
        useTextureDefaults(m_pageTextures.begin()->second.get());
    return true;
}

void LabelBMFont::setString(const std::string& text)
{
    if (text == m_string)
        return;
    m_string = text;
    updateLabel();
}

bool LabelBMFont::setFntFile(const std::string& fntFile)
{
    // The same name counts as success and does not read the font again.
    if (fntFile == m_fntFile)
        return true;
    if (!loadFont(fntFile))
        return false;
    updateLabel();
    return true;
}

void LabelBMFont::setWidth(float width)
{
    if (width == m_width)
        return;
    m_width = width;
    updateLabel();
}

void LabelBMFont::setAlignment(TextHAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    updateLabel();
}

int LabelBMFont::lineWidth(const std::string& line) const
{
    if (!m_configuration)
        return 0;
    // The pen is where the next glyph starts; right is the furthest edge painted so far. They
    // differ when a glyph is wider than its advance.
    int pen = 0, right = 0;
    char32_t previous = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
        char32_t cp = utf8::next(line, pos);
        const BMFontConfiguration::Glyph* glyph = m_configuration->glyphFor(cp);
        // A character the font lacks takes no room and leaves previous alone, so its neighbours
        // are kerned as if they were adjacent.
        if (!glyph)
            continue;
        pen += m_configuration->kerningAmount(previous, cp);
        right = std::max(right, pen + glyph->xOffset + static_cast<int>(glyph->rect.size.width));
        pen += glyph->xAdvance;
        previous = cp;
    }
    // With a first advance of 10, then a glyph with offset 1, width 12 and advance 10, the pen
    // ends at 20 but the paint reaches 23, so the width is 23. A trailing space counts through the
    // pen instead.
    return std::max(pen, right);
}

void LabelBMFont::breakLines()
{
    m_lines.clear();
    if (m_string.empty())
        return;
    float scale = Director::getInstance()->getContentScaleFactor();
    // The limit is cut to whole font pixels because lineWidth measures in them. A result of zero
    // or less turns wrapping off.
    int maxWidth = static_cast<int>(m_width * scale);
    std::size_t start = 0;
    while (true) {
        std::size_t end = m_string.find('\n', start);
        // Each newline ends a paragraph, and the text after the last one is a paragraph as well.
        // Without a width, "a\n" gives two lines, the second empty, which still adds to the
        // height.
        std::string paragraph = m_string.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (maxWidth > 0)
            LineBreaker::wrap(paragraph, maxWidth, [this](const std::string& t) { return lineWidth(t); }, m_lines);
        else
            m_lines.push_back(paragraph);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

void LabelBMFont::updateLabel()
{
    clearQuads();
    breakLines();
    // Lines are already broken here, so getLines matches the string even without a font.
    if (!m_configuration) {
        setContentSize(Size::ZERO);
        return;
    }
    float scale = Director::getInstance()->getContentScaleFactor();
    if (scale <= 0)
        scale = 1;
    const int lineHeight = m_configuration->getCommonHeight();
    // All lines must be measured before any is placed, since centre and right alignment need the
    // longest width.
    std::vector<int> widths;
    int longest = 0;
    for (const std::string& line : m_lines) {
        widths.push_back(lineWidth(line));
        longest = std::max(longest, widths.back());
    }
    const int height = lineHeight * static_cast<int>(m_lines.size());

    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        int left = 0;
        if (m_alignment == TextHAlignment::Center)
            left = (longest - widths[i]) / 2;
        else if (m_alignment == TextHAlignment::Right)
            left = longest - widths[i];
        const std::string& line = m_lines[i];
        int pen = 0;
        char32_t previous = 0;
        std::size_t pos = 0;
        while (pos < line.size()) {
            char32_t cp = utf8::next(line, pos);
            const BMFontConfiguration::Glyph* glyph = m_configuration->glyphFor(cp);
            if (!glyph)
                continue;
            pen += m_configuration->kerningAmount(previous, cp);
            previous = cp;
            auto page = m_pageTextures.find(glyph->page);
            if (page != m_pageTextures.end() && glyph->rect.size.width > 0 && glyph->rect.size.height > 0) {
                // Font rows count down from the line's top; node y counts up.
                float x = static_cast<float>(left + pen + glyph->xOffset);
                // For three lines of height 20, the second line (i = 1) with yOffset 4 has its
                // glyph's top at 60 - 20 - 4 = 36. A glyph 12 high then has its bottom at 24,
                // which is y 12 in points at scale 2.
                float top = static_cast<float>(height - static_cast<int>(i) * lineHeight - glyph->yOffset);
                Rect rect(x / scale + m_imageOffset.x, (top - glyph->rect.size.height) / scale + m_imageOffset.y,
                          glyph->rect.size.width / scale, glyph->rect.size.height / scale);
                addQuad(page->second.get(), rect, glyph->rect);
            }
            // Glyphs without pixels, such as spaces, and glyphs whose page is absent get no quad
            // but still move the pen.
            pen += glyph->xAdvance;
        }
    }
    // The image offset moves only the quads, so the content size and the anchor ignore it.
    setContentSize(Size(static_cast<float>(longest) / scale, static_cast<float>(height) / scale));
}

} // namespace engine
