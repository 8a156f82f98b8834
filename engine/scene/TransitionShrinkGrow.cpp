/*
 * Shrinks one scene while the other grows over it, both for the whole duration. onEnter() starts
 * the two eased scalings, and the incoming scene's sequence ends with finish(), which also hides
 * the small remainder of the outgoing one. onExit() restores scale and anchor.
 */
#include "engine/scene/TransitionShrinkGrow.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/Eases.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"

namespace engine {

namespace {
constexpr float kEaseRate = 2;
}

TransitionShrinkGrow* TransitionShrinkGrow::create(float duration, Scene* scene)
{
    auto* transition = new TransitionShrinkGrow();
    if (transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

void TransitionShrinkGrow::onEnter()
{
    TransitionScene::onEnter();
    m_inScene->setScale(0.001f);
    // Moves the centre of growth to two thirds of the width; the outgoing scene shrinks around one
    // third, so the two appear to part sideways.
    m_inScene->setAnchorPoint(Point(2 / 3.0f, 0.5f));
    m_inScene->runAction(Sequence::create(EaseOut::create(ScaleTo::create(m_duration, 1), kEaseRate),
                                          CallFunc::create([this] { finish(); })));
    if (m_outScene) {
        m_outScene->setAnchorPoint(Point(1 / 3.0f, 0.5f));
        m_outScene->runAction(EaseOut::create(ScaleTo::create(m_duration, 0.01f), kEaseRate));
    }
}

void TransitionShrinkGrow::onExit()
{
    for (Scene* scene : {m_inScene, m_outScene})
        if (scene) {
            scene->stopAllActions();
            scene->setScale(1);
            // Both scenes are left with a centred anchor, whatever they had before the transition.
            scene->setAnchorPoint(Point(0.5f, 0.5f));
        }
    TransitionScene::onExit();
}

} // namespace engine
