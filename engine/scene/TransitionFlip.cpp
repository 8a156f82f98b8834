/*
 * Turns one scene out and the other in with actions that run on the scenes themselves. onEnter()
 * gives both a sequence as long as the transition, split at the halfway point, and the incoming
 * scene's sequence ends by calling finish(). onExit() undoes what the actions changed, whether or
 * not they ran to their end.
 */
#include "engine/scene/TransitionFlip.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Hide.h"
#include "engine/actions/OrbitCamera.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"

namespace engine {

namespace {
constexpr float kZoomScale = 0.5f;
}

TransitionFlip* TransitionFlip::create(float duration, Scene* scene, Axis axis, bool zoom)
{
    auto* transition = new TransitionFlip();
    if (transition->initWithDuration(duration, scene, axis, zoom)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionFlip::initWithDuration(float duration, Scene* scene)
{
    return initWithDuration(duration, scene, Axis::Y, false);
}

bool TransitionFlip::initWithDuration(float duration, Scene* scene, Axis axis, bool zoom)
{
    if (!TransitionScene::initWithDuration(duration, scene))
        return false;
    m_axis = axis;
    m_zoom = zoom;
    return true;
}

void TransitionFlip::onEnter()
{
    TransitionScene::onEnter();
    float half = m_duration / 2;
    // The eye swings in the plane of z and this azimuth: about the y axis at
    // 0, about the x axis at 90.
    float azimuth = m_axis == Axis::X ? 90.0f : m_axis == Axis::Y ? 0.0f : -45.0f;
    // Set after the base onEnter(), which may run the incoming scene's own onEnter(), so nothing
    // done there overrides the starting state.
    m_inScene->setVisible(false);
    if (m_zoom)
        m_inScene->setScale(kZoomScale);

    // Swings from 270 to 360 degrees, from edge-on to face-on, while the outgoing scene goes from
    // 0 to 90. The two meet edge-on at the halfway point, where one is hidden and the other shown.
    FiniteTimeAction* inTurn = OrbitCamera::create(half, 1, 0, 270, 90, azimuth, 0);
    if (m_zoom)
        inTurn = Spawn::create(inTurn, ScaleTo::create(half, 1));
    m_inScene->runAction(Sequence::create(DelayTime::create(half), Show::create(), inTurn,
                                          CallFunc::create([this] { finish(); })));
    if (m_outScene) {
        FiniteTimeAction* outTurn = OrbitCamera::create(half, 1, 0, 0, 90, azimuth, 0);
        if (m_zoom)
            outTurn = Spawn::create(outTurn, ScaleTo::create(half, kZoomScale));
        m_outScene->runAction(Sequence::create(outTurn, Hide::create(), DelayTime::create(half)));
    }
}

void TransitionFlip::onExit()
{
    for (Scene* scene : {m_inScene, m_outScene})
        if (scene) {
            // The final action calls finish() through a plain pointer to this transition, so it
            // must not stay on a scene that lives on. Actions the scene started on itself are
            // stopped too.
            scene->stopAllActions();
            scene->setScale(1);
            scene->getCamera()->restore();
        }
    // Comes last because it may call the incoming scene's onEnterTransitionDidFinish(); actions
    // started there would otherwise be stopped by the loop above.
    TransitionScene::onExit();
}

} // namespace engine
