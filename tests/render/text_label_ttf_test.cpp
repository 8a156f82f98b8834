/*
 * Checks a TrueType label's measured size, wrapping, alignment, colouring, shadow and texture
 * reuse. The tests change a label through its setters and read its size, layout or texture
 * straight afterwards, with no update call in between. Sizes are compared with what TextRenderer
 * measures for the same font, since the real numbers depend on the installed faces; colour and
 * position are checked on rendered pixels, with rows counted from the bottom. The texture holds
 * coverage only and colour is applied when drawing, which is why colour changes need no new
 * texture.
 */
#include "text_support.h"

#include "engine/render/Texture2D.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/TextRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using rendertest::pixelAt;

namespace {

class LabelTTFTest : public rendertest::RenderTest {
protected:
    // Draws the label with its corner at the origin and returns the most
    // covered pixel, which shows the text's colour undiluted.
    Color4B solidPixel(LabelTTF* label)
    {
        label->setAnchorPoint(Point::ZERO);
        auto w = static_cast<int>(label->getContentSize().width), h = static_cast<int>(label->getContentSize().height);
        std::vector<unsigned char> pixels = texttest::renderNode(label, w, h);
        // Starting at alpha 0 with a strict comparison means a label that draws nothing returns
        // transparent black, which the opacity test relies on.
        Color4B best(0, 0, 0, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (pixelAt(pixels, w, x, y).a > best.a)
                    best = pixelAt(pixels, w, x, y);
        return best;
    }
};

TEST_F(LabelTTFTest, ContentSizeIsTheTextsOwnSizeWithoutDimensions)
{
    LabelTTF* label = LabelTTF::create("正", "Arial", 40);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), Point(0.5f, 0.5f));
    const int fontHeight = label->getLayout().fontHeight;
    ASSERT_GT(fontHeight, 0);

    float previous = 0;
    for (const char* text : {"正", "正确", "正确正确", "正确正确 ok"}) {
        label->setString(text);
        EXPECT_EQ(label->getString(), text);
        Size size = label->getContentSize();
        EXPECT_EQ(size.width, static_cast<float>(TextRenderer::measureWidth(text, "Arial", 40))) << text;
        // Each text extends the one before it, so the width has to grow at every step while the
        // single line keeps its height.
        EXPECT_GT(size.width, previous) << text;
        EXPECT_EQ(size.height, static_cast<float>(fontHeight));
        previous = size.width;
    }
    // A bigger font is bigger.
    label->setFontSize(80);
    // Going from 40 to 80 should about double the width; 1.8 leaves room for rounding of the glyph
    // advances. The value compared with is the last text's width at 40.
    EXPECT_GT(label->getContentSize().width, previous * 1.8f);
    label->setString("");
    // An empty text has no height either, not the height of one blank line.
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
}

TEST_F(LabelTTFTest, LongChineseLineWrapsInsideTheWidth)
{
    const std::string text = "早就受不鸟程序猿哥哥出的题卡了开启上帝模式让你有机会创造属于你的题卡";
    // The number of ideographs in the text above; the expected line count depends on it, so the
    // two must change together.
    const int chars = 34;
    const float width = 300;
    LabelTTF* label = LabelTTF::create(text, "Arial", 30, Size(width, 0), TextHAlignment::Left);
    ASSERT_NE(label, nullptr);

    // As many ideographs as fit in the width go on each line.
    int perLine = 0;
    std::string probe;
    // The probe grows until it no longer fits, so perLine ends as the largest count that does.
    // This relies on ideographs sharing one width.
    while (true) {
        probe += "题";
        if (static_cast<float>(TextRenderer::measureWidth(probe, "Arial", 30)) > width)
            break;
        ++perLine;
    }
    ASSERT_GT(perLine, 3);
    // Division rounded up: with 10 to a line, (34 + 9) / 10 = 4 lines.
    const int lines = (chars + perLine - 1) / perLine;
    const TextRenderer::Layout& layout = label->getLayout();
    EXPECT_EQ(static_cast<int>(layout.lines.size()), lines);
    // The last line may be shorter and is left out. Sizes are in bytes, and each of these
    // characters takes 3 in UTF-8.
    for (std::size_t i = 0; i + 1 < layout.lines.size(); ++i)
        EXPECT_EQ(layout.lines[i].size(), static_cast<std::size_t>(perLine) * 3) << i;
    int lineSkip = TextRenderer::lineSkip("Arial", 30);
    // The width is the one asked for, not that of the longest line. The first line adds the font
    // height and each further line one line skip.
    EXPECT_EQ(label->getContentSize(), Size(width, static_cast<float>(layout.fontHeight + (lines - 1) * lineSkip)));

    // Explicit breaks start new lines, wrapped or not.
    label->setDimensions(Size::ZERO);
    label->setString("第一行\n第二行\n\n第四行");
    // Two breaks in a row leave an empty line that keeps its place, so four lines give three line
    // skips in the height.
    EXPECT_EQ(label->getLayout().lines, (std::vector<std::string>{"第一行", "第二行", "", "第四行"}));
    EXPECT_EQ(label->getContentSize().height, static_cast<float>(layout.fontHeight + 3 * lineSkip));

    // Latin text breaks at blanks.
    label->setDimensions(Size(static_cast<float>(TextRenderer::measureWidth("hello world", "Arial", 30)), 0));
    // The limit is exactly the width of "hello world", so a line that just fits must not break
    // early; the blank at the break is dropped.
    label->setString("hello world again");
    EXPECT_EQ(label->getLayout().lines, (std::vector<std::string>{"hello world", "again"}));
}

TEST_F(LabelTTFTest, FullDimensionsAreTheContentSizeWhateverTheText)
{
    LabelTTF* label = LabelTTF::create("一二三四五六七", "Arial", 60, Size(400, 200), TextHAlignment::Center,
                                       TextVAlignment::Center);
    ASSERT_NE(label, nullptr);
    // Seven ideographs at size 60 need roughly 420 pixels and wrap at 400, yet neither this nor
    // the single character below changes the size.
    EXPECT_EQ(label->getContentSize(), Size(400, 200));
    label->setString("短");
    EXPECT_EQ(label->getContentSize(), Size(400, 200));
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(label->getTexture()->getPixelsWide(), 400);
    // One byte of coverage per pixel; the fill and node colours are not stored in it.
    EXPECT_EQ(label->getTexture()->getPixelFormat(), Texture2D::PixelFormat::A8);
}

TEST_F(LabelTTFTest, DrawnTextSitsWhereItsAlignmentPutsIt)
{
    // A box twice as high as the text: right and bottom alignment put the
    // glyphs in the bottom-right quarter on screen.
    LabelTTF* label = LabelTTF::create("正确", "Arial", 30, Size(300, 100), TextHAlignment::Right,
                                       TextVAlignment::Bottom);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Point::ZERO);
    // The box covers x from 10 to 310 and y from 20 to 120, so its middle lines are x = 160 and y
    // = 70, the limits used below.
    label->setPosition(10, 20);
    std::vector<unsigned char> pixels = texttest::renderNode(label, 320, 140);
    texttest::Box box = texttest::litBox(pixels, 320, 140);
    // With no lit pixels the bounds would say nothing about placement.
    ASSERT_FALSE(box.empty());
    EXPECT_GT(box.minX, 10 + 150);
    EXPECT_LE(box.maxX, 10 + 300);
    EXPECT_GE(box.minY, 20);
    EXPECT_LT(box.maxY, 20 + 50);

    // The same label is drawn again, so the new alignment must reach the picture. Top now means
    // the larger y values.
    label->setHorizontalAlignment(TextHAlignment::Left);
    label->setVerticalAlignment(TextVAlignment::Top);
    box = texttest::litBox(texttest::renderNode(label, 320, 140), 320, 140);
    EXPECT_GE(box.minX, 10);
    EXPECT_LT(box.maxX, 10 + 150);
    EXPECT_GT(box.minY, 20 + 50);
    EXPECT_LT(box.maxY, 20 + 100);
}

TEST_F(LabelTTFTest, FillColourIsTintedByTheNodeColourAndOpacity)
{
    struct Case {
        Color3B fill, node;
        std::uint8_t opacity;
        // Colours multiply channel by channel: (255, 255, 0) with (0, 255, 255) leaves (0, 255,
        // 0), and red with green leaves black at full alpha. At opacity 128 the colour is 255 *
        // 128 / 255 = 128, but the alpha is scaled twice: 128 * 128 / 255 = 64.
        Color4B expected;
    } cases[] = {
        {{255, 0, 0}, Color3B::WHITE, 255, {255, 0, 0, 255}},
        {Color3B::WHITE, {0, 0, 255}, 255, {0, 0, 255, 255}},
        {{255, 255, 0}, {0, 255, 255}, 255, {0, 255, 0, 255}},
        {{255, 0, 0}, {0, 255, 0}, 255, {0, 0, 0, 255}},
        // Drawn over transparent black, half opacity leaves a quarter of alpha.
        {Color3B::WHITE, Color3B::WHITE, 128, {128, 128, 128, 64}},
    };
    for (const Case& c : cases) {
        LabelTTF* label = LabelTTF::create("正", "黑体", 60);
        ASSERT_NE(label, nullptr);
        label->setFontFillColor(c.fill);
        label->setColor(c.node);
        label->setOpacity(c.opacity);
        EXPECT_TRUE(rendertest::colorNear(solidPixel(label), c.expected, 2));
    }

    // Opacity cascades from a parent that passes it on.
    RefPtr<Node> parent(Node::create());
    // The label's own opacity is left alone, so an alpha of 0 can only come from the parent.
    parent->setCascadeOpacityEnabled(true);
    LabelTTF* label = LabelTTF::create("正", "黑体", 60);
    parent->addChild(label);
    parent->setOpacity(0);
    EXPECT_EQ(solidPixel(label).a, 0);
}

TEST_F(LabelTTFTest, ShadowIsDrawnOutsideButNotCounted)
{
    LabelTTF* label = LabelTTF::create("正确", "Arial", 40);
    ASSERT_NE(label, nullptr);
    const Size plain = label->getContentSize();
    // The opacity is read back as 191.25 / 255 = 0.75. The offset of -6 points down because y runs
    // upwards.
    label->enableShadow(Size(6, -6), 191.25f, 5);
    EXPECT_EQ(label->getContentSize(), plain);
    EXPECT_FLOAT_EQ(label->getShadowOpacity(), 0.75f);
    label->enableStroke(Color3B::RED, 2);
    EXPECT_EQ(label->getContentSize(), plain);
    // The stroke goes before drawing, so that only the shadow can light pixels outside the text's
    // box.
    label->disableStroke();

    // Drawn with a margin around it: the shadow spills below and right of
    // the text's box, in black.
    const int margin = 20;
    label->setAnchorPoint(Point::ZERO);
    label->setPosition(margin, margin);
    // A margin of 20 on each side leaves room for the offset of 6 plus the blur of 5, so the spill
    // is not cut off by the picture's edge.
    int w = static_cast<int>(plain.width) + 2 * margin, h = static_cast<int>(plain.height) + 2 * margin;
    std::vector<unsigned char> pixels = texttest::renderNode(label, w, h);
    texttest::Box box = texttest::litBox(pixels, w, h);
    EXPECT_GT(box.maxX, margin + static_cast<int>(plain.width));
    EXPECT_LT(box.minY, margin);
    // This point lies near the right end of the lit area and halfway between its lowest row and
    // the text's bottom edge, where only the shadow reaches.
    Color4B spill = pixelAt(pixels, w, box.maxX - 1, (box.minY + margin) / 2);
    EXPECT_EQ(spill.r, 0);

    label->disableShadow();
    box = texttest::litBox(texttest::renderNode(label, w, h), w, h);
    EXPECT_LE(box.maxX, margin + static_cast<int>(plain.width));
    EXPECT_GE(box.minY, margin);
}

TEST_F(LabelTTFTest, TextureIsRenderedAgainOnlyWhenTextOrStyleChange)
{
    LabelTTF* label = LabelTTF::create("计数", "Arial", 40);
    ASSERT_NE(label, nullptr);
    label->enableShadow(Size(1, 1), 0.5f, 2);
    // Holding the old texture keeps a new one from reusing its address.
    RefPtr<Texture2D> first(label->getTexture());
    ASSERT_TRUE(first);
    // Setting the text it already has must not cause a new rendering.
    label->setString("计数");
    label->setFontFillColor(Color3B::RED);
    label->setColor(Color3B::GREEN);
    label->setOpacity(100);
    label->enableShadow(Size(3, 3), 0.8f, 2); // offset and opacity cost nothing
    // Comparing addresses tells whether a new texture was made, since equal pixels would look the
    // same either way.
    EXPECT_EQ(label->getTexture(), first.get());

    label->setString("计数2");
    RefPtr<Texture2D> second(label->getTexture());
    EXPECT_NE(second.get(), first.get());
    label->setFontName("黑体");
    EXPECT_NE(label->getTexture(), second.get());
    RefPtr<Texture2D> withShadow(label->getTexture());
    // The blur goes from 2 to 4 with offset and opacity unchanged. Blur is part of the rendered
    // pixels, so this change does need a new texture.
    label->enableShadow(Size(3, 3), 0.8f, 4);
    EXPECT_NE(label->getTexture(), withShadow.get());

    // After a lost context every label renders again.
    RefPtr<Texture2D> third(label->getTexture());
    // The call is static and takes no label, yet this one must give up its texture although
    // neither its text nor its style changed.
    LabelTTF::reloadAllLabels();
    EXPECT_NE(label->getTexture(), third.get());
}

} // namespace
