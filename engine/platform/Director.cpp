/*
 * Drives the program from one lazily made object: mainLoop measures the time since the last frame
 * and drawFrame spends it, while stepFrame and direct drawFrame calls bypass the frame clock.
 * Requests such as a next scene, a pause or a quit are only stored in members, which the frame
 * reads at fixed points, so a scene is not torn down under the timer that asked for its
 * replacement. Actions tick through the scheduler, which ties them to the same pause. The reset
 * path depends on its order of steps.
 */
#include "engine/platform/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/HostEventQueue.h"
#include "engine/platform/Scheduler.h"
#include "engine/render/MatrixStack.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

namespace {
Director* g_director = nullptr;

// Frame deltas come from the steady clock because it does not jump when the system time is
// changed.
double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t systemMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace

Director* Director::getInstance()
{
    // Never destroyed: nodes released during static destruction still reach
    // the scheduler.
    if (!g_director)
        g_director = new Director();
    return g_director;
}

Director* Director::peekInstance() { return g_director; }

Director::Director()
    : m_scheduler(RefPtr<Scheduler>::adopt(new Scheduler())), m_actionManager(RefPtr<ActionManager>::adopt(new ActionManager())),
      m_touchDispatcher(std::make_unique<TouchDispatcher>()), m_keypadDispatcher(std::make_unique<KeypadDispatcher>()),
      m_accelerometer(std::make_unique<Accelerometer>())
{
    scheduleActionManager();
}

Director::~Director() = default;

void Director::scheduleActionManager()
{
    ActionManager* actions = m_actionManager;
    // The lambda keeps a raw pointer, which stays valid because the director holds the manager in
    // a member that is never replaced.
    m_scheduler->scheduleUpdateForTarget(actions, Scheduler::kPrioritySystem, false,
                                         [actions](float dt) { actions->update(dt); });
}

// --- frames ---

void Director::mainLoop()
{
    if (!m_animating || m_quitRequested)
        return;
    double now = m_frameClock ? m_frameClock() : steadySeconds();
    float dt = static_cast<float>(m_animationInterval);
    // With the last frame at 10.0 s and now at 10.5 s, dt is 0.5; a clock that steps back to 9.9 s
    // gives 0, not a negative delta. After a restart the old time means nothing, so dt stays one
    // interval.
    if (!m_restarted)
        dt = static_cast<float>(std::max(0.0, now - m_lastFrameTime));
    m_restarted = false;
    m_lastFrameTime = now;
    drawFrame(dt);
}

void Director::stepFrame() { drawFrame(static_cast<float>(m_animationInterval)); }

void Director::drawFrame(float dt)
{
    // The m_inFrame test makes a nested call, for instance from a timer or a host event, return at
    // once and not run a frame inside a frame.
    if (!m_animating || m_quitRequested || m_inFrame)
        return;
    m_inFrame = true;
    m_deltaTime = dt;
    // Moved on before events and timers run, so they read the time of this frame. It also advances
    // while paused.
    if (m_manualClock)
        m_manualClockMs.store(m_manualClockMs.load() + static_cast<double>(dt) * 1000.0);

    HostEventQueue::shared().drain();
    m_accelerometer->deliverPending();

    if (!m_paused)
        m_scheduler->update(dt);

    // Outside the pause test: a paused director still switches scenes.
    if (m_nextScene)
        setNextScene();

    MatrixStack::getInstance().reset();
    if (m_beginFrame)
        m_beginFrame();
    Node::visitFrame(m_runningScene);
    if (m_notificationNode)
        m_notificationNode->visit();
    if (m_endFrame)
        m_endFrame();

    AutoreleasePool::root().clear();
    ++m_totalFrames;
    m_inFrame = false;
}

void Director::setFrameClock(std::function<double()> secondsNow)
{
    // A new clock may count from another zero, so its first reading must not be compared with the
    // last frame time.
    m_frameClock = std::move(secondsNow);
    m_restarted = true;
}

std::int64_t Director::getWallClockMs() const
{
    // The clock keeps fractions and rounds down only when read: from 1000 ms, one frame of 1/60 s
    // reads 1016, and three read 1050, where adding whole milliseconds would give 1048.
    return m_manualClock ? static_cast<std::int64_t>(std::floor(m_manualClockMs.load())) : systemMs();
}

void Director::setWallClockMs(std::int64_t ms)
{
    // The time is stored before the flag, so a worker thread that sees the switch to the manual
    // clock also sees its new time.
    m_manualClockMs = static_cast<double>(ms);
    m_manualClock = true;
}

void Director::useRealWallClock() { m_manualClock = false; }

// --- the animation loop ---

void Director::setAnimationInterval(double seconds)
{
    // Zero and negative intervals are ignored and the earlier value stays.
    if (seconds > 0)
        m_animationInterval = seconds;
}

void Director::startAnimation()
{
    m_animating = true;
    // mainLoop does not update the last frame time while stopped; without this flag the whole stop
    // would arrive as one huge delta.
    m_restarted = true;
}

void Director::stopAnimation() { m_animating = false; }

void Director::pause() { m_paused = true; }

void Director::resume() { m_paused = false; }

void Director::end() { m_quitRequested = true; }

// --- scenes ---

void Director::runWithScene(Scene* scene)
{
    ENGINE_ASSERT(!m_runningScene && !m_nextScene, "Director::runWithScene: a scene runs already; replacing it");
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene)
{
    if (!ENGINE_ASSERT(scene, "Director::replaceScene: no scene"))
        return;
    // Only one scene can be pending: a second call before the switch displaces the first, which is
    // then never entered.
    m_nextScene = scene;
}

void Director::setNextScene()
{
    // Taken out of the member before any scene callback runs, so a replaceScene call made from
    // onExit or onEnter is kept and waits for the next frame.
    RefPtr<Scene> next = std::move(m_nextScene);
    RefPtr<Scene> old = m_runningScene; // alive until it has exited

    auto* runningTransition = dynamic_cast<TransitionScene*>(old.get());
    auto* nextTransition = dynamic_cast<TransitionScene*>(next.get());
    // A finished transition hands its incoming scene over, already entered.
    bool handOver = runningTransition && runningTransition->isFinished() && runningTransition->getInScene() == next;

    if (next == old)
        return;
    // Set ahead of the exit calls below, so the transition knows by then whether its incoming
    // scene lives on.
    if (runningTransition)
        runningTransition->setHandsOver(handOver);

    if (nextTransition) {
        // The transition ends the old scene itself when it is done.
        nextTransition->setOutScene(old);
    } else if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }

    // Assigned before onEnter, so code called from there already gets the new scene from
    // getRunningScene.
    m_runningScene = next;
    if (!handOver) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

void Director::endRunningScene()
{
    if (RefPtr<Scene> old = std::move(m_runningScene)) {
        // A scene that is not running gets no exit calls, but its cleanup is still due.
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        old->cleanup();
    }
    // Cleared last, which also drops a scene that the exit callbacks asked for.
    m_nextScene.reset();
}

void Director::setNotificationNode(Node* node) { m_notificationNode = node; }

// --- window ---

void Director::setDesignResolutionSize(float width, float height)
{
    if (width > 0 && height > 0)
        m_designSize = Size(width, height);
}

Point Director::convertToGL(const Point& viewPoint) const
{
    // With the design height of 640, a view y of 100 becomes 540. The flip is its own inverse, so
    // convertToUI uses the same formula.
    return Point(viewPoint.x, m_designSize.height - viewPoint.y);
}

Point Director::convertToUI(const Point& glPoint) const { return Point(glPoint.x, m_designSize.height - glPoint.y); }

float Director::getZEye() const { return MatrixStack::getZEye(m_designSize); }

Mat4 Director::getProjectionMatrix() const
{
    return MatrixStack::makeProjection(MatrixStack::Projection::Perspective, m_designSize);
}

// --- hooks ---

void Director::setRenderHooks(std::function<void()> beginFrame, std::function<void()> endFrame)
{
    m_beginFrame = std::move(beginFrame);
    m_endFrame = std::move(endFrame);
}

int Director::addPurgeCachedDataHook(std::function<void()> purge)
{
    // Ids start at 1 and are not handed out again after a removal, so a stale id cannot remove a
    // newer hook.
    int id = m_nextPurgeHookId++;
    m_purgeHooks.push_back(PurgeHook{id, std::move(purge)});
    return id;
}

void Director::removePurgeCachedDataHook(int id)
{
    std::erase_if(m_purgeHooks, [id](const PurgeHook& hook) { return hook.id == id; });
}

void Director::purgeCachedData()
{
    // Runs over a copy because a hook may add or remove hooks; one removed during the pass still
    // runs in it.
    auto hooks = m_purgeHooks;
    for (auto& hook : hooks)
        if (hook.purge)
            hook.purge();
}

// --- reset ---

void Director::reset()
{
    // The scene goes first, since its exit and cleanup code may still register handlers or timers,
    // which the steps below then clear.
    endRunningScene();
    if (m_notificationNode) {
        m_notificationNode->cleanup();
        m_notificationNode.reset();
    }
    HostEventQueue::shared().clear();
    m_touchDispatcher->removeAllDelegates();
    m_touchDispatcher->clearTouches();
    m_touchDispatcher->setDispatchEvents(true);
    m_keypadDispatcher->removeAllDelegates();
    m_accelerometer->removeAllDelegates();
    m_accelerometer->clearPendingSample();
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleAll();
    m_scheduler->setTimeScale(1.0f);
    // unscheduleAll also dropped the action manager's update; without this call no action would
    // move after a reset.
    scheduleActionManager();

    m_designSize = Size(kDesignWidth, kDesignHeight);
    m_animationInterval = kDefaultInterval;
    m_animating = true;
    m_restarted = true;
    m_paused = false;
    m_quitRequested = false;
    m_totalFrames = 0;
    m_deltaTime = 0;
    m_frameClock = nullptr;
    m_manualClock = false;
    MatrixStack::getInstance().reset();
    // Drained at the end, so that objects autoreleased by the steps above go too.
    AutoreleasePool::root().clear();
}

} // namespace engine
