/*
 * Plays four equal steps with actions on the scenes: the outgoing one shrinks, then jumps away,
 * then the incoming one jumps in, then grows. onEnter() starts both sequences together and the
 * last step calls finish(). onExit() puts scale and position back.
 */
#include "engine/scene/TransitionJumpZoom.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/Director.h"

namespace engine {

TransitionJumpZoom* TransitionJumpZoom::create(float duration, Scene* scene)
{
    auto* transition = new TransitionJumpZoom();
    if (transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

void TransitionJumpZoom::onEnter()
{
    TransitionScene::onEnter();
    Size win = Director::getInstance()->getWinSize();
    float quarter = m_duration / 4;
    float height = win.height / 4;
    m_inScene->setScale(0.5f);
    // One window width to the right, which the jump by -win.width brings back to x = 0.
    m_inScene->setPosition(Point(win.width, 0));
    if (m_outScene)
        m_outScene->runAction(Sequence::create(ScaleTo::create(quarter, 0.5f),
                                               JumpBy::create(quarter, Point(-win.width, 0), height, 2)));
    // The delay covers the outgoing scene's two quarters. With a duration of 4, the incoming scene
    // jumps from 2 to 3, grows from 3 to 4 and then finishes.
    m_inScene->runAction(Sequence::create(DelayTime::create(2 * quarter),
                                          JumpBy::create(quarter, Point(-win.width, 0), height, 2),
                                          ScaleTo::create(quarter, 1), CallFunc::create([this] { finish(); })));
}

void TransitionJumpZoom::onExit()
{
    for (Scene* scene : {m_inScene, m_outScene})
        if (scene) {
            // Stopped before the reset, so that no unfinished jump or scaling moves the scene
            // again afterwards.
            scene->stopAllActions();
            scene->setScale(1);
            scene->setPosition(Point::ZERO);
        }
    TransitionScene::onExit();
}

} // namespace engine
