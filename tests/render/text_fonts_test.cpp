/*
 * Checks how font names and characters are resolved to font files, how paragraphs are broken into
 * lines, and how text becomes coverage bitmaps. The parameterised tests repeat the lookup and
 * drawing checks under several fontconfig set-ups, while the plain tests use whatever
 * configuration the process has. Text goes from a font definition through TextRenderer's layout to
 * render, and the resulting pixels are scanned for extent and coverage. The FONTCONFIG_FILE
 * variable, fontconfig's loaded configuration and the FontLookup cache are shared by the whole
 * process, so a test that changes them has to restore them.
 */
#include "text_support.h"

#include "engine/text/FontLookup.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/LineBreaker.h"
#include "engine/text/TextRenderer.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// These two are the characters of the label text "正确" drawn below, so the lookup test and the
// drawing test cover the same glyphs.
constexpr char32_t kZheng = U'正';
constexpr char32_t kQue = U'确';

// The same checks under three font configurations: the machine's own (with
// the URW fonts where the setup installed them), a private one without them,
// and one that binds "Helvetica" to a Latin-only face whatever is installed.
enum class Fonts { System, WithoutUrw, LatinHelvetica };

// The result becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores, and it must differ for each parameter.
std::string fontsName(const testing::TestParamInfo<Fonts>& info)
{
    switch (info.param) {
    case Fonts::System: return "System";
    case Fonts::WithoutUrw: return "WithoutUrw";
    case Fonts::LatinHelvetica: return "LatinHelvetica";
    }
    return "Unknown";
}

// GoogleTest finds this by argument lookup and prints the name instead of raw bytes. The index 0
// is only a filler, since fontsName reads just the parameter.
void PrintTo(Fonts fonts, std::ostream* os) { *os << fontsName(testing::TestParamInfo<Fonts>(fonts, 0)); }

class TextFallbackTest : public rendertest::RenderTest, public testing::WithParamInterface<Fonts> {
protected:
    // The order matters: remember the old variable, write and close the file, point the variable
    // at it, and only then reload.
    void SetUp() override
    {
        rendertest::RenderTest::SetUp();
        // The value is copied because a later setenv may invalidate the pointer from getenv. If
        // the variable was not set, m_previous stays empty.
        if (const char* previous = std::getenv("FONTCONFIG_FILE"))
            m_previous = previous;
        if (GetParam() != Fonts::System) {
            std::string dir = rendertest::tempDir("fontconfig");
            std::ofstream conf(dir + "fonts.conf");
            conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
            // The URW fonts live under opentype/ and type1/, never truetype/.
            conf << (GetParam() == Fonts::WithoutUrw ? "<dir>/usr/share/fonts/truetype</dir>\n"
                                                     : "<dir>/usr/share/fonts</dir>\n");
            // The machine's alias and fallback rules still apply under the private file;
            // ignore_missing keeps it valid where that directory does not exist.
            conf << "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n";
            // The strong prepend puts DejaVu Sans ahead of the requested family, so an installed
            // Helvetica or a substitute for it does not win the match.
            if (GetParam() == Fonts::LatinHelvetica)
                conf << "<match target=\"pattern\"><test name=\"family\"><string>Helvetica</string></test>"
                        "<edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>DejaVu Sans</string>"
                        "</edit></match>\n";
            conf << "<cachedir>" << dir << "cache</cachedir>\n</fontconfig>\n";
            // Without this the text could still sit in the stream's buffer when fontconfig reads
            // the file during the reload below.
            conf.close();
            setenv("FONTCONFIG_FILE", (dir + "fonts.conf").c_str(), 1);
        }
        // The System case reloads as well, so no answers cached by an earlier test are carried
        // over.
        reload();
    }

    void TearDown() override
    {
        // An empty m_previous stands for a variable that was not set, so it is removed rather than
        // set to nothing.
        if (m_previous.empty())
            unsetenv("FONTCONFIG_FILE");
        else
            setenv("FONTCONFIG_FILE", m_previous.c_str(), 1);
        reload();
        rendertest::RenderTest::TearDown();
    }

    // Two layers remember fonts: fontconfig keeps its loaded configuration and FontLookup keeps
    // its answers. Changing the variable has no effect on either until both are renewed.
    static void reload()
    {
        FcInitReinitialize();
        FontLookup::getInstance()->purgeCache();
    }

    std::string m_previous;
};

// Every font name the game asks for draws Chinese and Latin.
TEST_P(TextFallbackTest, GameFontNamesReachFacesForEachCharacter)
{
    // Besides real families, the list has a Chinese name, an empty one and an unknown one; each
    // must still lead to an existing file.
    for (const char* name : {"黑体", "Arial", "Helvetica", "Helvetica Neue", "Marker Felt", "", "No Such Family"}) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(FontLookup::getInstance()->fontFileForName(name).path.empty());
        // Two ideographs, a Latin letter and a full-width comma: one face need not have them all,
        // so the lookup is made for each character.
        for (char32_t c : {kZheng, kQue, U'A', U'，'}) {
            const FontLookup::FontFile& file = FontLookup::getInstance()->fontFileForCharacter(name, c);
            EXPECT_TRUE(std::filesystem::exists(file.path));
            EXPECT_TRUE(FontLookup::hasGlyph(file, c)) << std::hex << static_cast<unsigned>(c) << " in " << file.path;
        }
    }
    // Without this check the loop above could pass with no fallback taking place at all.
    if (GetParam() == Fonts::LatinHelvetica) {
        ASSERT_FALSE(FontLookup::hasGlyph(FontLookup::getInstance()->fontFileForName("Helvetica"), kZheng))
            << "the case must put Helvetica on a face without Chinese";
    }
}

// A label in a font whose face lacks the ideographs draws them with a face
// that has them, in their place after the Latin letters.
TEST_P(TextFallbackTest, ChineseInALatinFontIsDrawnWhereItStands)
{
    const int size = 40;
    LabelTTF* label = LabelTTF::create("AB正确", "Helvetica", size);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Point::ZERO);
    const int w = static_cast<int>(label->getContentSize().width);
    const int h = static_cast<int>(label->getContentSize().height);
    const int latin = TextRenderer::measureWidth("AB", "Helvetica", size);
    const int zheng = TextRenderer::measureWidth("正", "Helvetica", size);
    // An ideograph is about an em wide; a missing-glyph box is narrower.
    ASSERT_GT(zheng, size * 8 / 10);
    // The parts are measured one by one, so their sum may exceed the width of the whole label by
    // up to 2 pixels.
    ASSERT_GE(w, latin + 2 * zheng - 2);
    std::vector<unsigned char> pixels = texttest::renderNode(label, w, h);

    // Lit pixels of the columns [from, to), as a pattern and a count.
    auto columns = [&](int from, int to, int& lit) {
        std::vector<bool> pattern;
        lit = 0;
        for (int y = 0; y < h; ++y)
            for (int x = from; x < to; ++x) {
                // Faint edge pixels are left out: only alpha above 64, about a quarter of full
                // coverage, counts as lit.
                bool on = rendertest::pixelAt(pixels, w, x, y).a > 64;
                pattern.push_back(on);
                lit += on;
            }
        return pattern;
    };
    int litLatin = 0, litZheng = 0, litQue = 0;
    columns(0, latin, litLatin);
    std::vector<bool> first = columns(latin, latin + zheng, litZheng);
    // Both ranges are zheng columns wide, so the two patterns have equal length and differ only if
    // the drawn pixels differ.
    std::vector<bool> second = columns(latin + zheng, latin + 2 * zheng, litQue);
    EXPECT_GT(litLatin, 100);
    // At least a twelfth of the cell must be lit: for a cell of 40 x 48 that is more than 160
    // pixels.
    EXPECT_GT(litZheng, zheng * h / 12);
    EXPECT_GT(litQue, zheng * h / 12);
    // Two different ideographs, not the same missing-glyph box twice.
    EXPECT_NE(first, second);
    // No glyph is cut by the label's edges.
    texttest::Box box = texttest::litBox(pixels, w, h, 0);
    EXPECT_GT(box.minY, 0);
    EXPECT_LT(box.maxY, h - 1);
}

INSTANTIATE_TEST_SUITE_P(FontConfigurations, TextFallbackTest,
                         testing::Values(Fonts::System, Fonts::WithoutUrw, Fonts::LatinHelvetica), fontsName);

TEST(TextFontLookup, AnExistingFontFileIsUsedAsGiven)
{
    std::string dir = rendertest::tempDir("fonts");
    const FontLookup::FontFile system = FontLookup::getInstance()->fontFileForName("黑体");
    ASSERT_FALSE(system.path.empty());
    std::string own = dir + "own.ttc";
    // The link gives a real font a path that the system configuration does not know.
    // create_symlink throws if the name is already taken.
    std::filesystem::create_symlink(system.path, own);

    // The path must come back as it was passed, not resolved to the link's target.
    EXPECT_EQ(FontLookup::getInstance()->fontFileForName(own), (FontLookup::FontFile{own, 0}));
    // A font file that is not there falls back to a system face.
    const FontLookup::FontFile& missing = FontLookup::getInstance()->fontFileForName(dir + "missing.ttf");
    EXPECT_NE(missing.path, dir + "missing.ttf");
    EXPECT_TRUE(FontLookup::hasGlyph(missing, kZheng));
}

TEST(TextRendererTest, ChineseTextRendersVisibleGlyphs)
{
    FontDefinition definition{"黑体", 40, Size::ZERO, TextHAlignment::Left, TextVAlignment::Top};
    TextRenderer::Layout layout;
    ASSERT_TRUE(TextRenderer::layout("正确", definition, 1, layout));
    TextRenderer::Bitmap bitmap;
    ASSERT_TRUE(TextRenderer::render(layout, definition, bitmap));
    // With no box size given, the bitmap is exactly as wide as the measured text.
    ASSERT_EQ(bitmap.width, TextRenderer::measureWidth("正确", "黑体", 40));
    int solid = 0;
    for (unsigned char a : bitmap.alpha)
        solid += a > 200;
    // Two ideographs of 40 pixels: plenty of fully covered pixels, far from all.
    EXPECT_GT(solid, 100);
    EXPECT_LT(solid, bitmap.width * bitmap.height / 2);
}

TEST(TextLineBreaker, BreaksBetweenWideCharactersAndAtBlanks)
{
    // One unit of width per byte makes the cases easy to read.
    auto bytes = [](const std::string& t) { return static_cast<int>(t.size()); };
    // Limits are inclusive: "hello world" has 11 bytes and fits in 11. An ideograph has 3 bytes in
    // UTF-8, so two fill a width of 6, and "ab一" takes 5 of 7 while one more would need 8. Blanks
    // at a break are dropped, a word without blanks is cut, and an empty paragraph still gives one
    // line.
    struct Case {
        std::string paragraph;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"hello world foo", 11, {"hello world", "foo"}},
        {"hello   world", 7, {"hello", "world"}},
        {"abcdefgh", 3, {"abc", "def", "gh"}},
        {"一二三四五", 6, {"一二", "三四", "五"}},
        {"ab一二", 7, {"ab一", "二"}},
        {"", 5, {""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        LineBreaker::wrap(c.paragraph, c.width, bytes, lines);
        EXPECT_EQ(lines, c.lines) << c.paragraph;
    }
}

// The box of lit pixels of a bitmap (rows from the top).
struct Extent {
    // The bounds start inverted so that the first lit pixel sets all four; a blank bitmap leaves
    // both maxima at -1.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};
// Any coverage above 0 counts, and the bounds are inclusive, so moving the text by some pixels
// moves all four values by the same amount.
Extent extentOf(const TextRenderer::Bitmap& bitmap)
{
    Extent e;
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            if (bitmap.at(x, y) > 0) {
                e.minX = std::min(e.minX, x);
                e.maxX = std::max(e.maxX, x);
                e.minY = std::min(e.minY, y);
                e.maxY = std::max(e.maxY, y);
            }
    return e;
}

TEST(TextRendererTest, AlignmentPlacesTheTextInItsBox)
{
    const std::string text = "正确";
    FontDefinition own{"Arial", 30, Size::ZERO, TextHAlignment::Left, TextVAlignment::Top};
    TextRenderer::Layout layout;
    TextRenderer::Bitmap bitmap;
    ASSERT_TRUE(TextRenderer::layout(text, own, 1, layout));
    ASSERT_TRUE(TextRenderer::render(layout, own, bitmap));
    // The unboxed text is the reference. Its extent and size are taken now because the loop below
    // renders into the same bitmap.
    const Extent glyphs = extentOf(bitmap);
    const int w = bitmap.width, h = bitmap.height;
    const int boxW = 300, boxH = 100;

    for (auto ha : {TextHAlignment::Left, TextHAlignment::Center, TextHAlignment::Right})
        for (auto va : {TextVAlignment::Top, TextVAlignment::Center, TextVAlignment::Bottom}) {
            SCOPED_TRACE(testing::Message() << "h " << int(ha) << " v " << int(va));
            FontDefinition boxed{"Arial", 30, Size(boxW, boxH), ha, va};
            ASSERT_TRUE(TextRenderer::layout(text, boxed, 1, layout));
            ASSERT_TRUE(TextRenderer::render(layout, boxed, bitmap));
            ASSERT_EQ(bitmap.width, boxW);
            ASSERT_EQ(bitmap.height, boxH);
            // For a text bitmap of 60 x 36, centring gives dx = (300 - 60) / 2 = 120 and dy = (100
            // - 36) / 2 = 32, while right and bottom give 240 and 64. An odd remainder is rounded
            // down, towards the left and the top.
            int dx = ha == TextHAlignment::Left ? 0 : ha == TextHAlignment::Center ? (boxW - w) / 2 : boxW - w;
            int dy = va == TextVAlignment::Top ? 0 : va == TextVAlignment::Center ? (boxH - h) / 2 : boxH - h;
            Extent e = extentOf(bitmap);
            EXPECT_EQ(e.minX, glyphs.minX + dx);
            EXPECT_EQ(e.maxX, glyphs.maxX + dx);
            EXPECT_EQ(e.minY, glyphs.minY + dy);
            EXPECT_EQ(e.maxY, glyphs.maxY + dy);
        }
}

TEST(TextRendererTest, ShadowAndOutlineBitmapsGrowByTheirRadius)
{
    TextRenderer::Bitmap dot;
    dot.width = dot.height = 3;
    dot.alpha = {0, 0, 0, 0, 255, 0, 0, 0, 0};
    // The radius is added on each side: 3 + 2 * 4 = 11, and the dot moves from (1, 1) to (5, 5).
    // Its coverage is spread out, so the peak drops below 255 and fades with distance.
    TextRenderer::Bitmap soft = TextRenderer::blurred(dot, 4);
    EXPECT_EQ(soft.width, 11);
    EXPECT_EQ(soft.height, 11);
    EXPECT_LT(soft.at(5, 5), 255);
    EXPECT_GT(soft.at(5, 5), soft.at(5, 3));
    EXPECT_GT(soft.at(5, 3), 0);

    // Here 3 + 2 * 2 = 7 with the centre at (3, 3). Points 2 away become fully covered, while the
    // corner, more than 4 away, stays empty.
    TextRenderer::Bitmap fat = TextRenderer::dilated(dot, 2);
    EXPECT_EQ(fat.width, 7);
    EXPECT_EQ(fat.at(3, 3), 255);
    EXPECT_EQ(fat.at(5, 3), 255);
    EXPECT_EQ(fat.at(3, 1), 255);
    EXPECT_EQ(fat.at(0, 0), 0);
}

} // namespace
