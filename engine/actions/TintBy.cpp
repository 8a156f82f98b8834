/*
 * Shifts a node's colour by a signed amount per channel. startWithTarget stores the colour to
 * count from, and update sets that colour plus the share of each amount due at t. Nothing is read
 * back from the target between steps, so rounding to bytes does not build up.
 */
#include "engine/actions/TintBy.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/ActionMath.h"
#include "engine/scene/Node.h"

namespace engine {

TintBy* TintBy::create(float duration, std::int16_t deltaRed, std::int16_t deltaGreen, std::int16_t deltaBlue)
{
    auto* action = new TintBy();
    return autoreleaseIfInit(action, action->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
}

bool TintBy::initWithDuration(float duration, std::int16_t deltaRed, std::int16_t deltaGreen, std::int16_t deltaBlue)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_deltaR = deltaRed;
    m_deltaG = deltaGreen;
    m_deltaB = deltaBlue;
    return true;
}

void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintBy::update(float t)
{
    if (!m_target)
        return;
    // The sum is made in float and turned into a byte last: red 200 with a delta of -100 gives 150
    // at t = 0.5.
    m_target->setColor(Color3B{toByte(m_from.r + m_deltaR * t), toByte(m_from.g + m_deltaG * t),
                               toByte(m_from.b + m_deltaB * t)});
}

TintBy* TintBy::copy() const
{
    auto* action = new TintBy();
    return copyIfInit(action, action->initWithDuration(m_duration, m_deltaR, m_deltaG, m_deltaB));
}

ActionInterval* TintBy::reverse() const
{
    // Negating a 16-bit value yields an int, hence the casts back to the parameter type.
    return create(m_duration, static_cast<std::int16_t>(-m_deltaR), static_cast<std::int16_t>(-m_deltaG),
                  static_cast<std::int16_t>(-m_deltaB));
}

} // namespace engine
