/*
 * Plays a sound as one step among other actions, by overriding the point where a callback action
 * would make its call.
 */
#include "ui/QMPlayEffect.h"

#include "framework/QMSound.h"

#include "engine/actions/ActionCreate.h"

QMPlayEffect* QMPlayEffect::create(const char* effectFile)
{
    auto* action = new QMPlayEffect();
    return engine::autoreleaseIfInit(action, action->initWithEffect(effectFile));
}

bool QMPlayEffect::initWithEffect(const char* effectFile)
{
    m_effectFile = effectFile ? effectFile : "";
    // No target is needed, because execute is overridden and does not use one.
    return initWithTarget(nullptr);
}

void QMPlayEffect::execute()
{
    // A null name was stored as empty, and then nothing is played.
    if (!m_effectFile.empty())
        QMSound::shared()->playEffect(m_effectFile.c_str(), false);
}

QMPlayEffect* QMPlayEffect::copy() const
{
    auto* action = new QMPlayEffect();
    return copyIfInit(action, action->initWithEffect(m_effectFile.c_str()));
}
