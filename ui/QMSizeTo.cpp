/*
 * Resizes a node over time by linear interpolation: the start size is read when the action starts,
 * and each update sets start plus delta times t.
 */
#include "ui/QMSizeTo.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

QMSizeTo* QMSizeTo::create(float duration, const engine::Size& size)
{
    auto* action = new QMSizeTo();
    return engine::autoreleaseIfInit(action, action->initWithDuration(duration, size));
}

bool QMSizeTo::initWithDuration(float duration, const engine::Size& size)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_endSize = size;
    return true;
}

void QMSizeTo::startWithTarget(engine::Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startSize = target->getContentSize();
    // Going from 100x40 to 200x20 gives a delta of (100, -20), so update at t = 0.5 sets 150x30.
    m_delta = engine::Size(m_endSize.width - m_startSize.width, m_endSize.height - m_startSize.height);
}

void QMSizeTo::update(float t)
{
    if (!m_target)
        return;
    m_target->setContentSize(
        engine::Size(m_startSize.width + m_delta.width * t, m_startSize.height + m_delta.height * t));
}

// Only the duration and the end size carry over; the copy reads its own start size when it is
// started.
QMSizeTo* QMSizeTo::copy() const
{
    auto* action = new QMSizeTo();
    return copyIfInit(action, action->initWithDuration(m_duration, m_endSize));
}
