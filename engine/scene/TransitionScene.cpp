/*
 * Keeps two scenes alive inside a third one and passes the enter, exit, cleanup and draw calls on
 * to them. finish() asks the director to replace this scene with the incoming one. What onExit()
 * and cleanup() then do to the incoming scene depends on m_handsOver, so that flag must be set
 * before they run.
 */
#include "engine/scene/TransitionScene.h"

#include "engine/base/Assert.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* scene)
{
    auto* transition = new TransitionScene();
    if (transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionScene::initWithDuration(float duration, Scene* scene)
{
    // With itself as incoming scene, the transition would hold a reference to itself and draw()
    // would recurse without end.
    if (!ENGINE_ASSERT(scene && scene != this, "TransitionScene: no incoming scene"))
        return false;
    if (!Scene::init())
        return false;
    m_duration = duration;
    m_inScene = scene;
    return true;
}

TransitionScene::~TransitionScene() = default;

// A scene that is both sides counts as incoming alone; otherwise onExit() would exit the very
// scene that takes over. Needs m_inScene, so call it after initWithDuration().
void TransitionScene::setOutScene(Scene* scene) { m_outScene = scene == m_inScene ? nullptr : scene; }

void TransitionScene::onEnter()
{
    Scene::onEnter();
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(false);
    if (m_outScene)
        m_outScene->onExitTransitionDidStart();
    // A scene that is already running must not be entered a second time.
    if (!m_inScene->isRunning())
        m_inScene->onEnter();
}

void TransitionScene::onExit()
{
    Scene::onExit();
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(true);
    if (m_outScene) {
        m_outScene->onExit();
        // finish() hid it, and it may be shown again later.
        m_outScene->setVisible(true);
    }
    if (m_handsOver) {
        // By now touches are back on and the outgoing scene has exited, so the incoming scene can
        // rely on both.
        m_inScene->onEnterTransitionDidFinish();
    } else if (m_inScene->isRunning()) {
        // Replaced before it finished: the incoming scene goes as well.
        m_inScene->onExitTransitionDidStart();
        m_inScene->onExit();
    }
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    if (m_outScene)
        m_outScene->cleanup();
    if (!m_handsOver)
        m_inScene->cleanup();
}

void TransitionScene::draw()
{
    Scene* first = m_isInSceneOnTop ? m_outScene : m_inScene;
    Scene* second = m_isInSceneOnTop ? m_inScene : m_outScene;
    if (first)
        first->visit();
    if (second)
        second->visit();
}

void TransitionScene::finish()
{
    // Repeated calls ask the director for one replacement only.
    if (m_finished)
        return;
    m_finished = true;
    m_inScene->setVisible(true);
    if (m_outScene)
        m_outScene->setVisible(false);
    Director::getInstance()->replaceScene(m_inScene);
}

void TransitionScene::hideOutShowIn()
{
    m_inScene->setVisible(true);
    if (m_outScene)
        m_outScene->setVisible(false);
}

} // namespace engine
