/*
 * Spins and scales the scenes with actions, one after the other. onEnter() starts both, with the
 * incoming scene delayed by half the duration, and its last action calls finish(). onExit()
 * restores scale and rotation for both.
 */
#include "engine/scene/TransitionRotoZoom.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"

namespace engine {

namespace {
constexpr float kTiny = 0.001f;
// Two whole turns in degrees, so a scene that starts upright also ends upright.
constexpr float kTurns = 720;
} // namespace

TransitionRotoZoom* TransitionRotoZoom::create(float duration, Scene* scene)
{
    auto* transition = new TransitionRotoZoom();
    if (transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

void TransitionRotoZoom::onEnter()
{
    TransitionScene::onEnter();
    float half = m_duration / 2;
    // Keeps the incoming scene, drawn on top, from covering the outgoing one while it waits out
    // the delay.
    m_inScene->setScale(kTiny);
    if (m_outScene)
        m_outScene->runAction(Spawn::create(ScaleTo::create(half, kTiny), RotateBy::create(half, kTurns)));
    m_inScene->runAction(Sequence::create(DelayTime::create(half),
                                          Spawn::create(ScaleTo::create(half, 1), RotateBy::create(half, kTurns)),
                                          CallFunc::create([this] { finish(); })));
}

void TransitionRotoZoom::onExit()
{
    for (Scene* scene : {m_inScene, m_outScene})
        if (scene) {
            scene->stopAllActions();
            // The outgoing scene ends at kTiny, so without this it would still be tiny if it were
            // shown again.
            scene->setScale(1);
            scene->setRotation(0);
        }
    TransitionScene::onExit();
}

} // namespace engine
