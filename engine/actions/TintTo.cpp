/*
 * Fades a node's colour from the one it has at the start to a given one. startWithTarget stores
 * the first colour, and update mixes each channel separately between the two. A copy takes the end
 * colour only, so it fades from whatever its own target shows.
 */
#include "engine/actions/TintTo.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/ActionMath.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
std::uint8_t mix(std::uint8_t from, std::uint8_t to, float t)
{
    // Falling channels work too: 200 to 100 at t = 0.25 gives 175. Byte values are exact in float,
    // so t = 1 gives the end value without a special case.
    return toByte(from + (float(to) - float(from)) * t);
}
} // namespace

TintTo* TintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    auto* action = new TintTo();
    return autoreleaseIfInit(action, action->initWithDuration(duration, red, green, blue));
}

bool TintTo::initWithDuration(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_to = Color3B{red, green, blue};
    return true;
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintTo::update(float t)
{
    if (m_target)
        m_target->setColor(Color3B{mix(m_from.r, m_to.r, t), mix(m_from.g, m_to.g, t), mix(m_from.b, m_to.b, t)});
}

TintTo* TintTo::copy() const
{
    auto* action = new TintTo();
    return copyIfInit(action, action->initWithDuration(m_duration, m_to.r, m_to.g, m_to.b));
}

} // namespace engine
