/*
 * Moves a node to random offsets around the position it had when the action started.
 * startWithTarget records that position, each update places the node relative to it, and stop puts
 * it back. Other moves of the node during the shake are therefore overwritten.
 */
#include "ui/Shake.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

#include <random>

namespace {

// A 31-bit random integer times 2^-31: uniform in [0, 1).
float random01()
{
    // One generator, seeded on first use, serves all shakes.
    static std::mt19937 generator{std::random_device{}()};
    return static_cast<float>(generator() >> 1) * (1.0f / 2147483648.0f);
}

} // namespace

Shake* Shake::create(float duration, float strength) { return createWithStrength(duration, strength, strength); }

Shake* Shake::createWithStrength(float duration, float strengthX, float strengthY)
{
    auto* action = new Shake();
    return engine::autoreleaseIfInit(action, action->initWithDuration(duration, strengthX, strengthY));
}

bool Shake::initWithDuration(float duration, float strengthX, float strengthY)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_strengthX = strengthX;
    m_strengthY = strengthY;
    return true;
}

void Shake::startWithTarget(engine::Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startX = target->getPositionX();
    m_startY = target->getPositionY();
}

void Shake::update(float t)
{
    if (!m_target)
        return;
    // The random value is stretched to plus or minus the strength, then scaled by t: strength 10,
    // random 0.75 and t = 0.5 give (15 - 10) * 0.5 = 2.5.
    float dx = (2 * random01() * m_strengthX - m_strengthX) * t;
    float dy = (2 * random01() * m_strengthY - m_strengthY) * t;
    m_target->setPosition(m_startX + dx, m_startY + dy);
}

void Shake::stop()
{
    // Done before the base stop, while m_target is still at hand.
    if (m_target)
        m_target->setPosition(m_startX, m_startY);
    ActionInterval::stop();
}

// The start position is left out, as startWithTarget records it anew for the copy's target.
Shake* Shake::copy() const
{
    auto* action = new Shake();
    return copyIfInit(action, action->initWithDuration(m_duration, m_strengthX, m_strengthY));
}
