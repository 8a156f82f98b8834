/*
 * Shows a number as one node per decimal digit, ones first. setNumber() clamps the value and
 * rebuildEffect() then either updates the present nodes or replaces the row. Style, position and
 * alignment are read only when nodes are made, so set them before the number.
 */
#include "ui/UiRollNum.h"

#include "ui/Number.h"

#include <algorithm>

using namespace engine;

namespace {

// Index 0 is the ones digit: for 507, index 1 divides once to 50 and yields 0.
int digitAt(int number, int index)
{
    for (int i = 0; i < index; ++i)
        number /= 10;
    return number % 10;
}

} // namespace

UiRollNum* UiRollNum::create() { return createAutoreleased<UiRollNum>(); }

bool UiRollNum::init()
{
    if (!Layer::init())
        return false;
    m_number = 0;
    m_digits.clear();
    m_alignment = EAlignmentCenter;
    return true;
}

void UiRollNum::setNumber(int number)
{
    // A balance below zero would index the strip outside its digits.
    number = std::max(number, 0);
    if (number == m_number && number != 0)
        return;
    // 0 rebuilds anyway, so that the first setNumber(0) shows a 0.
    m_number = number;
    rebuildEffect();
}

int UiRollNum::getNumbs(int n)
{
    if (n <= 0)
        return 1;
    int count = 0;
    for (; n > 0; n /= 10)
        ++count;
    return count;
}

float UiRollNum::getRollNumWidth() const { return static_cast<float>(getNumbs(m_number)) * kDigitSpacing; }

void UiRollNum::clearEffect()
{
    for (const RefPtr<Number>& digit : m_digits)
        digit->removeFromParentAndCleanup(true);
    m_digits.clear();
}

void UiRollNum::rebuildEffect()
{
    int count = getNumbs(m_number);
    // With an unchanged digit count the nodes are kept, so each can roll on from its old digit.
    // Going from 9 to 12 needs a new row.
    if (!m_digits.empty() && static_cast<int>(m_digits.size()) == count) {
        for (int i = 0; i < count; ++i)
            m_digits[static_cast<std::size_t>(i)]->setNumber(digitAt(m_number, i));
        return;
    }
    clearEffect();
    addDigits(count);
}

void UiRollNum::addDigits(int count)
{
    // Digits are anchored at their right edge. Four centred digits give m = 2 and right edges at
    // +40, +20, 0 and -20 from the number position.
    int m = m_alignment == EAlignmentCenter ? count / 2 : count;
    for (int i = 0; i < count; ++i) {
        RefPtr<Number> digit = RefPtr<Number>::adopt(new Number(m_style));
        if (!digit->init())
            continue;
        digit->setNumber(digitAt(m_number, i));
        digit->setAnchorPoint(Point(1, 0.5f));
        digit->setPosition(Point(m_numPosition.x + static_cast<float>(m - i) * kDigitSpacing, m_numPosition.y));
        addChild(digit.get(), kDigitZOrder);
        m_digits.push_back(digit);
    }
}
