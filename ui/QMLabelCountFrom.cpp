/*
 * Runs the from-to count with an end value that is read from the target label at the start.
 */
#include "ui/QMLabelCountFrom.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"
#include "engine/text/LabelProtocol.h"

QMLabelCountFrom* QMLabelCountFrom::create(float duration, float from)
{
    auto* action = new QMLabelCountFrom();
    return engine::autoreleaseIfInit(action, action->initWithDuration(duration, from));
}

bool QMLabelCountFrom::initWithDuration(float duration, float value)
{
    // The 0 only holds the place until startWithTarget reads the label; it remains the end value
    // if the target is no label.
    return QMLabelCountFromTo::initWithDuration(duration, value, 0);
}

void QMLabelCountFrom::startWithTarget(engine::Node* target)
{
    QMLabelCountFromTo::startWithTarget(target);
    if (auto* label = dynamic_cast<engine::LabelProtocol*>(target))
        m_to = static_cast<float>(labelNumber(label));
}

QMLabelCountFrom* QMLabelCountFrom::copy() const
{
    // The end value is not copied, since the copy reads its own target when started.
    auto* action = new QMLabelCountFrom();
    return copyIfInit(action, action->initWithDuration(m_duration, m_from));
}
