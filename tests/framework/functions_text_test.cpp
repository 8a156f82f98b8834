/*
 * Holds the text helpers of QMFunctions to exact results at the places where they change
 * behaviour: unit boundaries, empty input, cut or stray UTF-8 bytes and output limits. The first
 * tests call the functions directly and share no state. The last one runs on the bridge fixture,
 * because measuring text asks the Java side for a width; a fake answer there makes widths
 * predictable and records what was sent.
 */
#include "bridge_support.h"

#include "framework/QMFunctions.h"

#include <string>

using bridgetest::BridgeTest;

TEST(FunctionsTextTest, ClockAndPlainStyleSeconds)
{
    // The hour field appears from 3600 seconds on; below that the text has two fields. 3725 is 1 *
    // 3600 + 2 * 60 + 5, hence 01:02:05.
    const std::pair<int, const char*> clock[] = {
        {0, "00:00"}, {59, "00:59"}, {61, "01:01"}, {3599, "59:59"}, {3600, "01:00:00"}, {3725, "01:02:05"},
    };
    for (const auto& [seconds, text] : clock)
        EXPECT_STREQ(QMStringFromSecondsClockStyle(seconds), text) << seconds;

    // The largest whole unit is shown and the rest is cut off, not rounded: 3599 / 60 gives 59
    // minutes, 86399 / 3600 gives 23 hours, and 5 seconds past three days still reads as 3 days.
    const std::pair<unsigned, const char*> plain[] = {
        {0, "刚刚"},         {59, "刚刚"},          {60, "1分钟前"}, {3599, "59分钟前"},
        {3600, "1小时前"}, {86399, "23小时前"}, {86400, "1天前"}, {3 * 86400 + 5, "3天前"},
    };
    for (const auto& [seconds, text] : plain)
        EXPECT_STREQ(QMStringFromSecondsPlainStyle(seconds), text) << seconds;
}

TEST(FunctionsTextTest, VersionCompare)
{
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    // The result is a weighted difference, not just a sign: the parts weigh 1000000, 1000 and 1.
    // So 3.2.0 against 3.10.0 is (2 - 10) * 1000 = -8000, and 1 against 0.0.1 is 1000000 - 1 =
    // 999999. Missing parts and text without digits count as zero.
    const Case cases[] = {
        {"1.2", "1.2.0", 0}, {"2.0.0", "1.999.999", 1}, {"3.2.0", "3.10.0", -8000},
        {"1", "0.0.1", 999999}, {"", "0.0.0", 0}, {"x", "1.0.0", -1000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QMVersionCompare(c.a, c.b), c.result) << c.a << " vs " << c.b;
}

TEST(FunctionsTextTest, ReplaceSearchesOnAfterTheInsertedText)
{
    // The replacement contains the pattern, so a search that restarted inside the inserted text
    // would not end. Three letters, each doubled once, give six.
    std::string text = "aaa";
    EXPECT_TRUE(QMStringReplace(text, "a", "aa"));
    EXPECT_EQ(text, "aaaaaa");

    text = "a-b-c";
    EXPECT_TRUE(QMStringReplace(text, "-", ""));
    EXPECT_EQ(text, "abc");
    // An empty pattern is refused, and a pattern that does not occur also gives false; in both
    // cases the text stays as it was.
    EXPECT_FALSE(QMStringReplace(text, "", "x"));
    EXPECT_FALSE(QMStringReplace(text, "z", "x"));
    EXPECT_EQ(text, "abc");
}

TEST(FunctionsTextTest, FormattingAndJoining)
{
    // QMStringFromFormat cuts its result at 102399 characters, while QMFormat returns all 200001,
    // so long text has to go through the latter.
    std::string huge(200000, 'x');
    EXPECT_EQ(std::string(QMStringFromFormat("%s", huge.c_str())).size(), 102399u);
    EXPECT_EQ(QMFormat("%s!", huge.c_str()), huge + "!");
    // Not a literal, which GCC finds empty; an argument, which printf ignores,
    // so that clang accepts a format that is not a literal.
    const char* empty = "";
    EXPECT_EQ(QMFormat(empty, 0), "") << "an empty format gives an empty text";
    EXPECT_EQ(QMFormat("%d-%s", 7, "a"), "7-a");
    EXPECT_STREQ(QMStringFromInteger(-42), "-42");
    EXPECT_STREQ(QMStringByAppending("ab", "cd"), "abcd");
    const char* parts[] = {"a", "b", "c"};
    EXPECT_STREQ(QMStringJoin(", ", parts, 3), "a, b, c");
    EXPECT_STREQ(QMStringJoin(", ", parts, 0), "");
}

TEST(FunctionsTextTest, Utf8Lengths)
{
    // The first byte alone settles the length. 0x80 is a continuation byte and 0xF8 starts no
    // valid UTF-8 character, so both give 0.
    const std::pair<const char*, int> bytes[] = {
        {"a", 1}, {"\xC3\xA9", 2}, {"中", 3}, {"\xF0\x9F\x98\x80", 4}, {"\x80", 0}, {"\xF8", 0},
    };
    for (const auto& [text, n] : bytes)
        EXPECT_EQ(QMUTFStringBytes(text), n) << text;

    // The line break adds nothing to the count, which leaves a, 中 and b.
    EXPECT_EQ(QMCalcStringLength("a中\nb"), 3);
    // Stray continuation bytes count one each. Their byte length is 0, so a loop that moved on by
    // that length alone would stand still here.
    EXPECT_EQ(QMCalcStringLength("\x80\x80"), 2);
    EXPECT_EQ(QMCalcStringLength("中\xE4"), 2) << "a cut character at the end counts once";
    EXPECT_EQ(QMCalcStringLength(""), 0);
    EXPECT_TRUE(QMIsStartOfChinese(0xE4));
    EXPECT_FALSE(QMIsStartOfChinese('a'));
}

TEST(FunctionsTextTest, UrlEncodeVectors)
{
    // Escaping works on UTF-8 bytes, so one Chinese character becomes three escapes. A space
    // becomes %20, and a literal plus is escaped too, so a decoder that reads plus as a space
    // cannot mistake it.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"abcXYZ019-_.~", "abcXYZ019-_.~"},
        {"a b&c=d/e?f#g", "a%20b%26c%3Dd%2Fe%3Ff%23g"},
        {"在\"动物\"中", "%E5%9C%A8%22%E5%8A%A8%E7%89%A9%22%E4%B8%AD"},
        {"100%+", "100%25%2B"},
    };
    for (const auto& [text, encoded] : cases)
        EXPECT_STREQ(QMUrlEncode(text), encoded) << text;
}

TEST(FunctionsTextTest, PathsAndColours)
{
    EXPECT_STREQ(QMPathJoin("a/", "b"), "a/b");
    EXPECT_STREQ(QMPathJoin("a", "b"), "a/b");
    EXPECT_STREQ(QMGetDirectoryFromPath("/x/y/z.png"), "/x/y");
    // A path without a slash comes back whole rather than empty.
    EXPECT_STREQ(QMGetDirectoryFromPath("z.png"), "z.png");

    EXPECT_EQ(QMColorFromName("RED"), (engine::Color3B{240, 0, 0}));
    EXPECT_EQ(QMColorFromName("BLUE"), (engine::Color3B{0, 216, 216}));
    EXPECT_EQ(QMColorFromName("ORANGE"), (engine::Color3B{240, 170, 0}));
    EXPECT_EQ(QMColorFromName("GRAY"), (engine::Color3B{166, 166, 166}));
    // Names are matched by case, and both an unknown name and null fall back to black.
    EXPECT_EQ(QMColorFromName("red"), engine::Color3B::BLACK);
    EXPECT_EQ(QMColorFromName(nullptr), engine::Color3B::BLACK);
}

using MeasureTest = BridgeTest;

TEST_F(MeasureTest, CountsTheBytesThatFitBeforeTheLineBreak)
{
    // Every character is 10 wide, whatever its bytes.
    m_fake.answerInvoke("MeasureStringWidth", [](const std::string& arguments) {
        // The arguments arrive as one string with ### between the fields; the text to measure is
        // the first.
        std::string text = bridgetest::javaSplit(arguments)[0];
        return std::to_string(10 * QMCalcStringLength(text.c_str()));
    });

    float width = 0;
    // The character that crosses the limit is still counted: three take 30 of the 35, the fourth
    // brings the width to 40, and that 40 is what is reported.
    EXPECT_EQ(QMCountStringCanDisplayInWidth("abcdef", "Arial", 20, 35, &width), 4);
    EXPECT_FLOAT_EQ(width, 40);
    // The result is in bytes, not characters: two characters of three bytes each reach the limit
    // of 15.
    EXPECT_EQ(QMCountStringCanDisplayInWidth("中文字", "Arial", 20, 15, &width), 6);
    EXPECT_EQ(QMCountStringCanDisplayInWidth("ab", "Arial", 20, 1000, &width), 2);
    EXPECT_EQ(QMCountStringCanDisplayInWidth("a\nbcdef", "Arial", 20, 1000, &width), 3);

    m_fake.clearCalls();
    // Five bytes cut the text to ab###. Its separator is turned into full-width signs so that the
    // Java side still finds three fields, and the five characters measure 50.
    EXPECT_EQ(QMMeasureStringWidth("ab###cd", 5, "黑体", 24), 50);
    EXPECT_EQ(m_fake.invokes("MeasureStringWidth"), std::vector<std::string>{"ab＃＃＃###黑体###24"});
}
