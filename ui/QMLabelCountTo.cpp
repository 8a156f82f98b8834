/*
 * Replaces the start value of the inherited count with the number the target shows when the action
 * starts; the base class does the counting from there.
 */
#include "ui/QMLabelCountTo.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"
#include "engine/text/LabelProtocol.h"

QMLabelCountTo* QMLabelCountTo::create(float duration, float to)
{
    auto* action = new QMLabelCountTo();
    return engine::autoreleaseIfInit(action, action->initWithDuration(duration, to));
}

bool QMLabelCountTo::initWithDuration(float duration, float value)
{
    // The 0 only holds the place until startWithTarget reads the label.
    return QMLabelCountFromTo::initWithDuration(duration, 0, value);
}

void QMLabelCountTo::startWithTarget(engine::Node* target)
{
    QMLabelCountFromTo::startWithTarget(target);
    if (auto* label = dynamic_cast<engine::LabelProtocol*>(target))
        m_from = static_cast<float>(labelNumber(label));
}

QMLabelCountTo* QMLabelCountTo::copy() const
{
    auto* action = new QMLabelCountTo();
    // The start value is not handed on, because the copy reads its own from its target.
    return copyIfInit(action, action->initWithDuration(m_duration, m_to));
}
