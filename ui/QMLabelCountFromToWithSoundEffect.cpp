/*
 * Turns the action's progress into a whole number through QMLabelCountFromTo::valueAt and writes
 * it to the target label, with an effect on the updates that change the text. The class borrows
 * that rounding without deriving from QMLabelCountFromTo. It keeps no record of the last number:
 * the label's own text is what the next update compares with.
 */
#include "ui/QMLabelCountFromToWithSoundEffect.h"

#include "ui/QMLabelCountFromTo.h"
#include "framework/QMSound.h"

#include "framework/QMFunctions.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"
#include "engine/text/LabelProtocol.h"

QMLabelCountFromToWithSoundEffect* QMLabelCountFromToWithSoundEffect::create(float duration, float from, float to,
                                                                             const char* effectFile)
{
    auto* action = new QMLabelCountFromToWithSoundEffect();
    return engine::autoreleaseIfInit(action, action->initWithDuration(duration, from, to, effectFile));
}

bool QMLabelCountFromToWithSoundEffect::initWithDuration(float duration, float from, float to, const char* effectFile)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    m_from = from;
    m_to = to;
    m_effectFile = effectFile ? effectFile : "";
    return true;
}

void QMLabelCountFromToWithSoundEffect::update(float t)
{
    auto* label = dynamic_cast<engine::LabelProtocol*>(m_target);
    if (!label)
        return;
    std::string text = QMStringFromInteger(QMLabelCountFromTo::valueAt(m_from, m_to, t));
    // The comparison must come before setString, which would make the texts equal. From 0 to 3 on
    // a label already showing 0, the effect plays at most three times, however many updates run.
    if (label->getString() != text && !m_effectFile.empty())
        QMSound::shared()->playEffect(m_effectFile.c_str(), false);
    label->setString(text);
}

QMLabelCountFromToWithSoundEffect* QMLabelCountFromToWithSoundEffect::copy() const
{
    auto* action = new QMLabelCountFromToWithSoundEffect();
    return copyIfInit(action, action->initWithDuration(m_duration, m_from, m_to, m_effectFile.c_str()));
}

QMLabelCountFromToWithSoundEffect* QMLabelCountFromToWithSoundEffect::reverse() const
{
    return create(m_duration, m_to, m_from, m_effectFile.c_str());
}
