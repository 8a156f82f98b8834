/*
 * Toggles the target's visibility from the elapsed fraction, and puts back the visibility saved at
 * start when it completes or is stopped.
 */
#include "engine/actions/Blink.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

Blink* Blink::create(float duration, unsigned blinks)
{
    auto* action = new Blink();
    return autoreleaseIfInit(action, action->initWithDuration(duration, blinks));
}

bool Blink::initWithDuration(float duration, unsigned blinks)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_blinks = blinks;
    return true;
}

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_originalVisible = target->isVisible();
}

void Blink::update(float t)
{
    if (!m_target || m_blinks == 0)
        return;
    // With 2 blinks fmod(1, 0.5) is 0, which would leave the target hidden at the end.
    if (t >= 1) {
        m_target->setVisible(m_originalVisible);
        return;
    }
    float slice = 1.0f / static_cast<float>(m_blinks);
    // With 2 blinks a slice is 0.5: hidden up to t = 0.25, then shown until 0.5.
    m_target->setVisible(std::fmod(t, slice) > slice / 2);
}

void Blink::stop()
{
    // Done before the base stop, so it does not rely on m_target surviving that call.
    if (m_target)
        m_target->setVisible(m_originalVisible);
    ActionInterval::stop();
}

Blink* Blink::copy() const
{
    auto* action = new Blink();
    return copyIfInit(action, action->initWithDuration(m_duration, m_blinks));
}

ActionInterval* Blink::reverse() const { return create(m_duration, m_blinks); }

} // namespace engine
