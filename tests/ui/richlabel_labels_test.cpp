/*
 * Checks placeholder replacement, styled text broken into lines, a counting number and a clock
 * display. The rich text tests fake the host's width measurement with a fixed width per byte, so
 * line breaks can be worked out by hand whatever fonts are installed. That fake has to be in place
 * before a label is built, since the layout asks for widths then. The number labels load a small
 * bitmap font that is written to a temporary directory first.
 */
#include "ui_support.h"

#include "ui/QMComplexLabel.h"
#include "ui/QMCountUpLabel.h"
#include "ui/QMTimer.h"

#include "framework/QMFunctions.h"

#include "engine/base/Array.h"
#include "engine/render/Image.h"
#include "engine/text/LabelTTF.h"

#include "host/FakeHost.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A bitmap font of the digits and ':' (every glyph one 6 x 8 cell).
std::string writeDigitFont()
{
    std::string dir = uitest::tempDir("digits");
    std::vector<unsigned char> rgba(16 * 16 * 4, 255);
    RefPtr<Image> image(Image::createWithRawData(rgba.data(), 16, 16, false));
    // An EXPECT and not an ASSERT, because a fatal assertion can be used only in a function that
    // returns void.
    EXPECT_TRUE(image->saveToFile(dir + "digits_0.png"));
    std::ofstream fnt(dir + "digits.fnt");
    fnt << "info face=\"Digits\" size=8 bold=0 italic=0 padding=0,0,0,0\n"
           "common lineHeight=8 base=8 scaleW=16 scaleH=16 pages=1 packed=0\n"
           "page id=0 file=\"digits_0.png\"\n"
           "chars count=11\n";
    // The loop variable is an int so that the stream writes the character code, 48 for '0', and
    // not the character. All eleven glyphs share one cell, which is enough because the tests
    // compare strings and not pictures.
    for (int c : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':'})
        fnt << "char id=" << c << " x=0 y=0 width=6 height=8 xoffset=0 yoffset=0 xadvance=7 page=0 chnl=15\n";
    // The stream closes as the function returns, so the file is complete by the time a caller
    // loads it.
    return dir + "digits.fnt";
}

using LabelsTest = uitest::UiGLTest;

TEST_F(LabelsTest, ArgumentsReplaceInOrderUntilAKeyIsMissing)
{
    // Keys are taken in order from @1, and the first one the text lacks ends the work. "only @2"
    // therefore stays whole although a second argument exists, and "@1@3" stops at the missing @2.
    // With a single argument, @2 has nothing to replace it.
    struct Case {
        const char* text;
        std::vector<std::string> arguments;
        const char* expected;
    } cases[] = {
        {"@1 and @2, @1 again", {"a", "b"}, "a and b, a again"},
        {"only @2", {"a", "b"}, "only @2"},
        {"@1 @2", {"a"}, "a @2"},
        {"@1@3", {"x", "y", "z"}, "x@3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QMComplexLabel::replaceArguments(c.text, c.arguments), c.expected) << c.text;
}

TEST_F(LabelsTest, StyledRunsWrapAndBreakIntoLines)
{
    host::FakeHost fake;
    // Ten points a byte.
    fake.answerInvoke("MeasureStringWidth", [](const std::string& arguments) {
        // The measured text stands before the ### and only its length counts, so "Hi Tom, " with 8
        // bytes is 80 wide.
        return std::to_string(10 * arguments.substr(0, arguments.find("###")).size());
    });
    // A styled run holds text, colour name, extra text and font size, split by bars. The doubled
    // backslash puts a backslash and an n into the text, and the label breaks the line there. The
    // 4 is the gap between lines, and the null ends the arguments.
    QMComplexLabel* label = QMComplexLabel::labelTTFWithText("Hi @1, {gold|YELLOW|x|30} done\\nnext", "Arial", 20,
                                                             100, Color3B::WHITE, "", TextHAlignment::Left, 4,
                                                             "Tom", nullptr);
    ASSERT_NE(label, nullptr);
    const std::vector<ComplexLabelComponent>& parts = label->getComponents();
    std::vector<std::string> texts;
    std::vector<float> xs;
    for (const ComplexLabelComponent& part : parts) {
        texts.push_back(part.text);
        xs.push_back(part.x);
    }
    // "Hi Tom, " takes 80 of the 100 points, which leaves room for "go" only. "ld" starts the
    // second line and ends at 20, where " done" follows, and the written break sends "next" to a
    // third line.
    EXPECT_EQ(texts, (std::vector<std::string>{"Hi Tom, ", "go", "ld", " done", "next"}));
    EXPECT_EQ(xs, (std::vector<float>{0, 80, 0, 20, 0}));
    EXPECT_EQ(parts[1].colour, QMColorFromName("YELLOW"));
    EXPECT_EQ(parts[2].fontSize, 30u);
    EXPECT_EQ(parts[2].extraText, "x");
    // Behind the closing brace, size and colour fall back to the label's defaults.
    EXPECT_EQ(parts[3].fontSize, 20u);
    EXPECT_EQ(parts[3].colour, Color3B::WHITE);

    std::vector<LabelTTF*> labels;
    // The cast picks out the text labels among the children; they come in the same order as the
    // components.
    for (unsigned i = 0; i < label->getChildren()->count(); ++i)
        if (auto* ttf = dynamic_cast<LabelTTF*>(label->getChildren()->objectAtIndex(i)))
            labels.push_back(ttf);
    ASSERT_EQ(labels.size(), 5u);
    // Three lines, the last at the bottom; the first line's tallest label
    // reaches the top of the content box.
    EXPECT_EQ(labels[4]->getPositionY(), 0);
    EXPECT_EQ(labels[0]->getPositionY(), labels[1]->getPositionY());
    float secondLine = std::max(labels[2]->getContentSize().height, labels[3]->getContentSize().height);
    // The second line stands at the height of its own tallest label plus the gap of 4, counted
    // from the last line at 0.
    EXPECT_FLOAT_EQ(labels[2]->getPositionY(), secondLine + 4);
    float firstLine = std::max(labels[0]->getContentSize().height, labels[1]->getContentSize().height);
    EXPECT_FLOAT_EQ(label->getContentSize().height, labels[0]->getPositionY() + firstLine);
    EXPECT_EQ(label->getContentSize().width, 100);
    EXPECT_EQ(labels[1]->getPosition().x, 80);
    EXPECT_FALSE(label->isIgnoreAnchorPointForPosition());
}

TEST_F(LabelsTest, AGlyphWiderThanTheWrapWidthStillTakesALine)
{
    host::FakeHost fake;
    fake.answerInvoke("MeasureStringWidth", [](const std::string& arguments) {
        return std::to_string(50 * arguments.substr(0, arguments.find("###")).size());
    });
    // Each letter is 50 wide against a wrap width of 30, so none ever fits. Each still has to be
    // placed on a line of its own, or the wrapping would never get through the text.
    QMComplexLabel* label = QMComplexLabel::labelTTFWithText("abc", "Arial", 20, 30, Color3B::WHITE, "",
                                                             TextHAlignment::Left, 0, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->getComponents().size(), 3u);
    EXPECT_EQ(label->getComponents()[2].text, "c");
}

TEST_F(LabelsTest, CountUpReachesItsEndValueAndStops)
{
    std::string font = writeDigitFont();
    Scene* scene = runScene();
    QMCountUpLabel* up = QMCountUpLabel::labelWithNumberAndFont(0, 60, font.c_str(), 1);
    QMCountUpLabel* down = QMCountUpLabel::labelWithNumberAndFont(100, 40, font.c_str(), 1);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(up->getLabel()->getString(), "0");
    scene->addChild(up);
    scene->addChild(down);

    frames(30);
    // Half a second: about half way, truncated.
    EXPECT_NEAR(std::atoi(up->getLabel()->getString().c_str()), 30, 1);
    EXPECT_NEAR(std::atoi(down->getLabel()->getString().c_str()), 70, 1);
    frames(31);
    EXPECT_EQ(up->getLabel()->getString(), "60");
    EXPECT_EQ(down->getLabel()->getString(), "40");
    // A marker text: an update that still ran would overwrite it within the next two frames.
    up->getLabel()->setString("7");
    frames(2);
    EXPECT_EQ(up->getLabel()->getString(), "7") << "the updates have stopped";
}

TEST_F(LabelsTest, TimerShowsClockStyle)
{
    std::string font = writeDigitFont();
    QMTimer* timer = QMTimer::timerWithValue(75, font.c_str());
    ASSERT_NE(timer, nullptr);
    // 75 is 60 + 15, and 3725 is 3600 + 2 x 60 + 5. The hours are left out while there are none.
    EXPECT_EQ(timer->getString(), "01:15");
    timer->setTime(3725);
    EXPECT_EQ(timer->getString(), "01:02:05");
    EXPECT_EQ(timer->getAlignment(), TextHAlignment::Left);
}

} // namespace
