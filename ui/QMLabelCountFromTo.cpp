/*
 * An interval action that writes a whole number between two values into its target's text at each
 * update; a target that is not a label is left alone.
 */
#include "ui/QMLabelCountFromTo.h"

#include "framework/QMFunctions.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"
#include "engine/text/LabelProtocol.h"

#include <cmath>
#include <cstdlib>

QMLabelCountFromTo* QMLabelCountFromTo::create(float duration, float from, float to)
{
    auto* action = new QMLabelCountFromTo();
    return engine::autoreleaseIfInit(action, action->initWithDuration(duration, from, to));
}

bool QMLabelCountFromTo::initWithDuration(float duration, float from, float to)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_from = from;
    m_to = to;
    return true;
}

// Rounds to the nearest whole number, halves away from zero: from 0 to 5 at t 0.5 gives 2.5, shown
// as 3.
int QMLabelCountFromTo::valueAt(float from, float to, float t)
{
    float value = from + (to - from) * t;
    return static_cast<int>(std::lround(value));
}

// Reads the leading whole number only: "12 pts" gives 12, "1,234" gives 1, and text without
// leading digits gives 0.
int QMLabelCountFromTo::labelNumber(engine::LabelProtocol* label)
{
    if (!label)
        return 0;
    return static_cast<int>(std::strtol(label->getString().c_str(), nullptr, 10));
}

void QMLabelCountFromTo::update(float t)
{
    auto* label = dynamic_cast<engine::LabelProtocol*>(m_target);
    if (!label)
        return;
    label->setString(QMStringFromFormat("%d", valueAt(m_from, m_to, t)));
}

QMLabelCountFromTo* QMLabelCountFromTo::copy() const
{
    auto* action = new QMLabelCountFromTo();
    return copyIfInit(action, action->initWithDuration(m_duration, m_from, m_to));
}

QMLabelCountFromTo* QMLabelCountFromTo::reverse() const { return create(m_duration, m_to, m_from); }
