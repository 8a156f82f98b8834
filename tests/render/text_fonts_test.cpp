#include "text_support.h"

#include "engine/text/FontLookup.h"
#include "engine/text/LineBreaker.h"
#include "engine/text/TextRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

constexpr char32_t kZheng = U'正';
constexpr char32_t kQue = U'确';

// Every font name the game asks for must reach a face that draws Chinese.
TEST(TextFontLookup, GameFontNamesResolveToFacesWithChineseGlyphs)
{
    for (const char* name : {"黑体", "Arial", "Helvetica", "Helvetica Neue", "Marker Felt", "", "No Such Family"}) {
        SCOPED_TRACE(name);
        const FontLookup::FontFile& file = FontLookup::getInstance()->fontFileForName(name);
        ASSERT_FALSE(file.path.empty());
        EXPECT_TRUE(std::filesystem::exists(file.path));
        EXPECT_TRUE(FontLookup::hasGlyph(file, kZheng));
        EXPECT_TRUE(FontLookup::hasGlyph(file, kQue));
        EXPECT_TRUE(FontLookup::hasGlyph(file, U'A'));
    }
}

TEST(TextFontLookup, AnExistingFontFileIsUsedAsGiven)
{
    std::string dir = rendertest::tempDir("fonts");
    const FontLookup::FontFile system = FontLookup::getInstance()->fontFileForName("黑体");
    ASSERT_FALSE(system.path.empty());
    std::string own = dir + "own.ttc";
    std::filesystem::create_symlink(system.path, own);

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
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};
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
    TextRenderer::Bitmap soft = TextRenderer::blurred(dot, 4);
    EXPECT_EQ(soft.width, 11);
    EXPECT_EQ(soft.height, 11);
    EXPECT_LT(soft.at(5, 5), 255);
    EXPECT_GT(soft.at(5, 5), soft.at(5, 3));
    EXPECT_GT(soft.at(5, 3), 0);

    TextRenderer::Bitmap fat = TextRenderer::dilated(dot, 2);
    EXPECT_EQ(fat.width, 7);
    EXPECT_EQ(fat.at(3, 3), 255);
    EXPECT_EQ(fat.at(5, 3), 255);
    EXPECT_EQ(fat.at(3, 1), 255);
    EXPECT_EQ(fat.at(0, 0), 0);
}

} // namespace
