/*
 * Checks bitmap-font labels and digit-strip labels against pictures and a font description small
 * enough that the expected sizes and colours can be worked out by hand. The fixture writes the
 * font and its page to a temporary directory before each test; the tests then build labels from
 * that font or from strips they write themselves. Layout is checked through content size and quad
 * count, drawing by rendering a label with its corner at the origin and probing single pixels.
 * Rows of a rendered result count from the bottom, rows of a written picture from the top.
 */
#include "text_support.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;
using rendertest::colorNear;
using rendertest::pixelAt;

namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kClear{0, 0, 0, 0};

// A picture of w x h whose cell (column, row) of cw x ch is filled by color(column, row).
template <class ColorOf>
bool writePicture(const std::string& path, int w, int h, int cw, int ch, ColorOf color)
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division picks the cell: in a 20 x 12 picture of 4 x 6 cells, pixel (9, 7)
            // lies in column 2, row 1.
            Color4B c = color(x / cw, y / ch);
            unsigned char* p = &rgba[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    RefPtr<Image> image(Image::createWithRawData(rgba.data(), w, h, false));
    // A null image yields false before saveToFile is reached, so callers can assert on this one
    // result.
    return image && image->saveToFile(path);
}

// 'A' is a red 8 x 10 cell, 'B' a green 6 x 10 one; A-B kerns by -2.
class BitmapLabelTest : public rendertest::RenderTest {
protected:
    // Both letters have yoffset 2 and height 10, which fills the line height of 12, so they rest
    // on the bottom edge of their line.
    void SetUp() override
    {
        rendertest::RenderTest::SetUp();
        m_dir = rendertest::tempDir("bmfont");
        ASSERT_TRUE(writePicture(m_dir + "test_0.png", 16, 16, 8, 16,
                                 [](int column, int) { return column == 0 ? kRed : kGreen; }));
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before a test opens it. The common line ends in CR LF and the others in LF, so the
        // parser has to accept both.
        std::ofstream(m_dir + "test.fnt") << "info face=\"Test Face\" size=10 bold=0 italic=0 padding=0,0,0,0\n"
                                             "common lineHeight=12 base=10 scaleW=16 scaleH=16 pages=1 packed=0\r\n"
                                             "page id=0 file=\"test_0.png\"\n"
                                             "chars count=3\n"
                                             "char id=65   x=0 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
                                             "char id=66   x=8 y=0 width=6 height=10 xoffset=0 yoffset=2 xadvance=7 page=0 chnl=15\n"
                                             "char id=32   x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
                                             "kernings count=1\n"
                                             "kerning first=65 second=66 amount=-2\n";
        m_fnt = m_dir + "test.fnt";
    }

    // File names are appended straight to this, with no separator added.
    std::string m_dir;
    std::string m_fnt;
};

TEST_F(BitmapLabelTest, ConfigurationIsParsedOnceAndShared)
{
    BMFontConfiguration* config = BMFontConfiguration::create(m_fnt);
    ASSERT_NE(config, nullptr);
    // The same pointer is expected, not just an equal object: a second create for one path hands
    // back the first configuration.
    EXPECT_EQ(BMFontConfiguration::create(m_fnt), config);
    EXPECT_EQ(config->getFaceName(), "Test Face");
    EXPECT_EQ(config->getCommonHeight(), 12);
    EXPECT_EQ(config->getGlyphCount(), 3u);
    // The font names its page without a directory, so the name is resolved against the directory
    // of the .fnt file.
    EXPECT_EQ(config->getPages().at(0), m_dir + "test_0.png");
    ASSERT_NE(config->glyphFor(U'B'), nullptr);
    EXPECT_EQ(config->glyphFor(U'B')->rect, Rect(8, 0, 6, 10));
    // Kerning belongs to an ordered pair: A then B gives -2, while B then A has no entry and gives
    // 0.
    EXPECT_EQ(config->kerningAmount(U'A', U'B'), -2);
    EXPECT_EQ(config->kerningAmount(U'B', U'A'), 0);

    EXPECT_EQ(LabelBMFont::create("A", m_dir + "missing.fnt"), nullptr);
    // This description can be read but its page image does not exist; the label must come back
    // null rather than blank.
    std::ofstream(m_dir + "nopage.fnt") << "common lineHeight=12 base=10\npage id=0 file=\"gone.png\"\n";
    EXPECT_EQ(LabelBMFont::create("A", m_dir + "nopage.fnt"), nullptr);
}

TEST_F(BitmapLabelTest, ContentSizeFollowsAdvancesKerningAndLines)
{
    struct Case {
        const char* text;
        // The wrapping width given to create; 0 means the text is not wrapped.
        float width;
        Size size;
        std::size_t quads;
    } cases[] = {
        {"A", 0, {10, 12}, 1},
        {"AB", 0, {15, 12}, 2},          // B kerned 2 closer: 10 - 2 + 7
        {"BA", 0, {17, 12}, 2},
        {"A B", 0, {22, 12}, 2},         // a blank has an advance but no quad
        {"A?", 0, {10, 12}, 1},          // a character the font lacks is skipped
        {"AB\nA", 0, {15, 24}, 3},
        {"AB AB AB", 40, {35, 24}, 6},   // "AB AB" fits in 40, the rest wraps
        {"", 0, {0, 0}, 0},
    };
    // Widths add up advances and kerning: "A B" is 10 + 5 + 7 = 22. "AB AB AB" would need 15 + 5 +
    // 15 + 5 + 15 = 55, so at 40 it breaks after 35, and the blank at the break adds nothing.
    for (const Case& c : cases) {
        LabelBMFont* label = LabelBMFont::create(c.text, m_fnt, c.width);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), c.size) << c.text;
        EXPECT_EQ(label->getQuadCount(), c.quads) << c.text;
    }
    LabelBMFont* label = LabelBMFont::create("A", m_fnt);
    EXPECT_EQ(label->getAnchorPoint(), Point(0.5f, 0.5f));
    label->setString("AB\nAB");
    EXPECT_EQ(label->getContentSize(), Size(15, 24));
}

TEST_F(BitmapLabelTest, GlyphsAreDrawnFromThePageInTheNodeColour)
{
    LabelBMFont* label = LabelBMFont::create("AB", m_fnt);
    ASSERT_NE(label, nullptr);
    // The default anchor is the centre; with the corner at the origin, label coordinates equal
    // pixel coordinates.
    label->setAnchorPoint(Point::ZERO);
    std::vector<unsigned char> pixels = texttest::renderNode(label, 20, 12);
    // A covers x 1..8 and B (kerned) x 8..13, both rows 0..9 from the bottom.
    EXPECT_TRUE(colorNear(pixelAt(pixels, 20, 0, 5), kClear));
    EXPECT_TRUE(colorNear(pixelAt(pixels, 20, 4, 5), kRed));
    EXPECT_TRUE(colorNear(pixelAt(pixels, 20, 11, 5), kGreen));
    EXPECT_TRUE(colorNear(pixelAt(pixels, 20, 14, 5), kClear));
    EXPECT_TRUE(colorNear(pixelAt(pixels, 20, 4, 10), kClear));

    // Yellow multiplies pure red and pure green by 255 in their own channel, so only the opacity
    // changes the result: 255 * 128 / 255 = 128 in colour and alpha.
    label->setColor(Color3B{255, 255, 0});
    label->setOpacity(128);
    pixels = texttest::renderNode(label, 20, 12);
    EXPECT_TRUE(colorNear(pixelAt(pixels, 20, 4, 5), Color4B(128, 0, 0, 128), 2));
    EXPECT_TRUE(colorNear(pixelAt(pixels, 20, 11, 5), Color4B(0, 128, 0, 128), 2));
}

TEST_F(BitmapLabelTest, ShorterLinesAlignAgainstTheLongest)
{
    // Bottom line "A" (10 wide) under "AB" (15 wide): its red cell starts at
    // its line's left + 1.
    struct Case {
        // The short line has 5 pixels to spare: left shifts it by 0, centre by half of 5, right by
        // 5. The glyph's own xoffset of 1 comes on top.
        TextHAlignment alignment;
        int firstRedColumn;
    } cases[] = {{TextHAlignment::Left, 1}, {TextHAlignment::Center, 3}, {TextHAlignment::Right, 6}};
    for (const Case& c : cases) {
        LabelBMFont* label = LabelBMFont::create("AB\nA", m_fnt, 0, c.alignment);
        ASSERT_NE(label, nullptr);
        label->setAnchorPoint(Point::ZERO);
        std::vector<unsigned char> pixels = texttest::renderNode(label, 20, 24);
        // Probing the column before the edge as well pins the exact start of the glyph; row 5 lies
        // in the bottom line, which is 12 high.
        EXPECT_TRUE(colorNear(pixelAt(pixels, 20, c.firstRedColumn - 1, 5), kClear)) << int(c.alignment);
        EXPECT_TRUE(colorNear(pixelAt(pixels, 20, c.firstRedColumn, 5), kRed)) << int(c.alignment);
    }
}

TEST_F(BitmapLabelTest, LabelAtlasCutsCellsRowByRow)
{
    // Five 4 x 6 cells a row, two rows: digit d is (d * 20, 255 - d * 20, 0).
    std::string strip = m_dir + "digits.png";
    ASSERT_TRUE(writePicture(strip, 20, 12, 4, 6, [](int column, int row) {
        int d = row * 5 + column;
        return Color4B(static_cast<std::uint8_t>(d * 20), static_cast<std::uint8_t>(255 - d * 20), 0, 255);
    }));
    // Cells are numbered from the start character '0', so '7' is cell 7: with five cells a row,
    // that is row 1, column 2.
    LabelAtlas* label = LabelAtlas::create("3071", strip, 4, 6, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(16, 6));
    EXPECT_EQ(label->getAnchorPoint(), Point(0.5f, 0.5f));
    label->setAnchorPoint(Point::ZERO);
    std::vector<unsigned char> pixels = texttest::renderNode(label, 16, 6);
    const int digits[] = {3, 0, 7, 1};
    for (int i = 0; i < 4; ++i) {
        // Column i * 4 + 2 and row 3 lie in the middle of the cell, away from its neighbours;
        // digit 7 should read (140, 115, 0).
        Color4B want(static_cast<std::uint8_t>(digits[i] * 20), static_cast<std::uint8_t>(255 - digits[i] * 20), 0, 255);
        EXPECT_TRUE(colorNear(pixelAt(pixels, 16, i * 4 + 2, 3), want, 1)) << i;
    }

    // A character without a cell keeps its place, empty.
    label->setString("4:4");
    // ':' follows '9', so its index is 10 while the strip holds cells 0 to 9. It still takes 4
    // pixels of width: 3 * 4 = 12, with quads only for the two digits.
    EXPECT_EQ(label->getContentSize(), Size(12, 6));
    EXPECT_EQ(label->getQuadCount(), 2u);
    pixels = texttest::renderNode(label, 12, 6);
    EXPECT_TRUE(colorNear(pixelAt(pixels, 12, 6, 3), kClear));
    EXPECT_TRUE(colorNear(pixelAt(pixels, 12, 10, 3), Color4B(80, 175, 0, 255), 1));
}

// Menus and counting actions change any label's text through one interface.
TEST_F(BitmapLabelTest, EveryLabelKindTakesItsTextThroughTheLabelInterface)
{
    ASSERT_TRUE(writePicture(m_dir + "digits.png", 40, 6, 4, 6, [](int, int) { return kRed; }));
    // Each label starts with one character, so four characters must be wider. In the strip label
    // 'A' and 'B' have no cells, yet they widen it from 4 to 16.
    Node* labels[] = {LabelTTF::create("0", "Arial", 20), LabelBMFont::create("A", m_fnt),
                      LabelAtlas::create("0", m_dir + "digits.png", 4, 6, '0')};
    for (Node* node : labels) {
        // The cast goes sideways from Node to the text interface, so it needs the dynamic type. A
        // label that failed to be created gives null here too and stops at the assertion.
        auto* text = dynamic_cast<LabelProtocol*>(node);
        ASSERT_NE(text, nullptr);
        float before = node->getContentSize().width;
        text->setString("ABAB");
        EXPECT_EQ(text->getString(), "ABAB");
        EXPECT_GT(node->getContentSize().width, before);
    }
}

} // namespace
