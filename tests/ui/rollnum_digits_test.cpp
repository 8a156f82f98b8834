/*
 * Checks a rolling number by reading which rows of the digit strip each digit shows; digit d
 * starts at row 36 x d. Setting a number gives the digits their target rows, and stepped frames
 * then take them there, eight rows a tick when growing and in one jump when shrinking. Digits are
 * kept while their count stays the same and rebuilt when it changes, so a pointer to a digit does
 * not carry over such a change. Index 0 is the ones digit.
 */
#include "ui_support.h"

#include "ui/Number.h"
#include "ui/UiRollNum.h"

#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class RollNumTest : public uitest::UiGLTest {
protected:
    void SetUp() override
    {
        UiGLTest::SetUp();
        scene = runScene();
        roll = UiRollNum::create();
        ASSERT_NE(roll, nullptr);
        roll->setAlignment(EAlignmentLeft);
        roll->setStyle(0);
        roll->setnumPosition(Point(100, 50));
        scene->addChild(roll);
    }
    // Strip rows at the window's top, digit by digit, least significant first.
    std::vector<int> rows() const
    {
        std::vector<int> out;
        for (const RefPtr<Number>& digit : roll->getDigits())
            out.push_back(static_cast<int>(digit->getTextureRect().origin.y));
        return out;
    }
    // Every change of the digit's window until its roll is over.
    std::vector<int> rollOf(Number* digit)
    {
        std::vector<int> seen;
        int last = static_cast<int>(digit->getTextureRect().origin.y);
        // The limit of 200 frames keeps a digit that never finishes from hanging the test. Only
        // changes are stored, so frames without a tick leave no entry.
        for (int i = 0; i < 200 && digit->isRolling(); ++i) {
            frames(1);
            int y = static_cast<int>(digit->getTextureRect().origin.y);
            if (y != last)
                seen.push_back(y);
            last = y;
        }
        return seen;
    }
    // The longest roll, from 0 to 9, covers 324 rows and needs 41 ticks of eight rows.
    void settle() { frames(120); }

    Scene* scene = nullptr;
    UiRollNum* roll = nullptr;
};

TEST_F(RollNumTest, TheFirstZeroShowsOneDigitFromTheSharedStrip)
{
    // Zero on a new display still has to build a digit and must not pass as an unchanged number.
    roll->setNumber(0);
    settle();
    ASSERT_EQ(roll->getDigits().size(), 1u);
    EXPECT_EQ(rows(), std::vector<int>{0});
    EXPECT_EQ(roll->getDigits()[0]->getTextureRect().size, Size(33, 36));
    EXPECT_NE(TextureCache::getInstance()->textureForKey(Number::kTextureKey), nullptr);
}

TEST_F(RollNumTest, AGrowingDigitRollsEightRowsATickUpToItsTarget)
{
    roll->setNumber(25);
    settle();
    Number* ones = roll->getDigits()[0].get();
    Number* tens = roll->getDigits()[1].get();
    roll->setNumber(27);
    EXPECT_EQ(roll->getDigits()[0].get(), ones); // same digits, told anew
    // 5 starts at row 180 and 7 at row 252, so the roll covers 72 rows in nine full ticks.
    EXPECT_EQ(rollOf(ones), (std::vector<int>{188, 196, 204, 212, 220, 228, 236, 244, 252}));
    settle();
    EXPECT_EQ(rows(), (std::vector<int>{252, 72}));
    EXPECT_EQ(roll->getDigits()[1].get(), tens);
}

TEST_F(RollNumTest, AShrinkingDigitJumpsOnTheFirstTick)
{
    roll->setNumber(27);
    settle();
    roll->setNumber(21);
    // From 7 at row 252 to 1 at row 36 there is a single change, with no rows shown in between.
    EXPECT_EQ(rollOf(roll->getDigits()[0].get()), std::vector<int>{36});
    EXPECT_EQ(rows(), (std::vector<int>{36, 72}));
}

TEST_F(RollNumTest, ANewDigitCountRebuildsWithDigitsRollingUpFromZero)
{
    roll->setNumber(9);
    settle();
    Number* old = roll->getDigits()[0].get();
    // Keeps the removed digit alive for the parent check. It also keeps its address from being
    // used again by a new digit, which could make the two pointers equal.
    RefPtr<Number> keep(old);
    roll->setNumber(10);
    ASSERT_EQ(roll->getDigits().size(), 2u);
    EXPECT_NE(roll->getDigits()[0].get(), old);
    EXPECT_EQ(old->getParent(), nullptr);
    // The new tens digit starts at row 0, and its last step is cut from eight rows to four so that
    // it stops exactly at 36.
    EXPECT_EQ(rollOf(roll->getDigits()[1].get()), (std::vector<int>{8, 16, 24, 32, 36}));
    EXPECT_EQ(rows(), (std::vector<int>{0, 36}));
}

TEST_F(RollNumTest, NegativeNumbersShowZero)
{
    struct Case {
        int from;
        int to;
    };
    // Zero is reached from zero, from another one-digit number, and from three digits, where the
    // digits have to be rebuilt. The width of 20 is that of a single digit.
    for (Case c : {Case{0, -5}, Case{7, -3}, Case{120, -45}}) {
        SCOPED_TRACE(c.to);
        roll->setNumber(c.from);
        settle();
        roll->setNumber(c.to);
        settle();
        EXPECT_EQ(roll->getNumber(), 0);
        EXPECT_EQ(rows(), std::vector<int>{0});
        EXPECT_FLOAT_EQ(roll->getRollNumWidth(), 20);
    }
}

TEST_F(RollNumTest, TheSameNumberAgainChangesNothing)
{
    roll->setNumber(42);
    settle();
    Number* ones = roll->getDigits()[0].get();
    roll->setNumber(42);
    EXPECT_EQ(roll->getDigits()[0].get(), ones);
    EXPECT_FALSE(ones->isRolling());
}

TEST_F(RollNumTest, DigitsStand20PointsApartFromTheNumberPosition)
{
    struct Case {
        EAlignment alignment;
        int number;
        std::vector<float> rightEdges; // least significant first
        float width;
    };
    // The anchor is on a digit's right side, so its x is its right edge. Left-aligned, 123 starts
    // at x 100 and is 3 x 20 = 60 wide, so the ones end at 160, the tens at 140 and the hundreds
    // at 120.
    const Case cases[] = {
        {EAlignmentCenter, 123, {120, 100, 80}, 60},
        {EAlignmentLeft, 123, {160, 140, 120}, 60},
        {EAlignmentCenter, 100, {120, 100, 80}, 60},
        {EAlignmentLeft, 0, {120}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        roll->clearEffect();
        roll->setAlignment(c.alignment);
        // Setting the same number again is ignored, and the first two cases both use 123. Going
        // through 0 makes the second 123 a real change that picks up the new alignment.
        roll->setNumber(-1); // back to 0, rebuilt
        roll->setNumber(c.number);
        // No settling is needed, since the digits are in place as soon as setNumber returns.
        std::vector<float> edges;
        for (const RefPtr<Number>& digit : roll->getDigits()) {
            EXPECT_EQ(digit->getAnchorPoint(), Point(1, 0.5f));
            EXPECT_FLOAT_EQ(digit->getPositionY(), 50);
            edges.push_back(digit->getPositionX());
        }
        EXPECT_EQ(edges, c.rightEdges);
        EXPECT_FLOAT_EQ(roll->getRollNumWidth(), c.width);
    }
}

TEST(RollNumCount, DigitCountOfAWholeNumber)
{
    // Zero and negative numbers count as one digit, in line with the single 0 shown for them.
    EXPECT_EQ(UiRollNum::getNumbs(0), 1);
    EXPECT_EQ(UiRollNum::getNumbs(-12), 1);
    EXPECT_EQ(UiRollNum::getNumbs(9), 1);
    EXPECT_EQ(UiRollNum::getNumbs(10), 2);
    EXPECT_EQ(UiRollNum::getNumbs(100), 3);
}

} // namespace
