#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Accelerometer;
class ActionManager;
class KeypadDispatcher;
class Node;
class Scene;
class Scheduler;
class TouchDispatcher;

// Runs the frames. Each frame: host events queued since the last frame ->
// the accelerometer sample -> scheduler tick -> a pending scene replacement
// takes over -> the running scene is drawn -> the notification node is
// visited -> the root autorelease pool is drained. Scenes are replaced, never
// stacked.
class Director {
public:
    static constexpr float kDefaultInterval = 1.0f / 60;
    static constexpr float kDesignWidth = 1136;
    static constexpr float kDesignHeight = 640;

    static Director* getInstance();
    // The director if it was made already (for destructors).
    static Director* peekInstance();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // --- frames ---
    // One frame timed by the frame clock (wall time unless set).
    void mainLoop();
    // One frame with the given delta; tests drive the director with these.
    void drawFrame(float dt);
    // One frame of one animation interval.
    void stepFrame();
    // Monotonic seconds read by mainLoop(); null restores the real clock.
    void setFrameClock(std::function<double()> secondsNow);

    // The wall clock that millisecond-time functions read (any thread). Set,
    // it becomes a manual clock that moves on with every frame's delta.
    std::int64_t getWallClockMs() const;
    void setWallClockMs(std::int64_t ms);
    void useRealWallClock();
    bool isWallClockManual() const { return m_manualClock.load(); }

    unsigned getTotalFrames() const { return m_totalFrames; }
    float getDeltaTime() const { return m_deltaTime; }

    // --- the animation loop ---
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    // A stopped loop runs nothing; the first frame after a restart gets one
    // interval as its delta.
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_animating; }
    // Paused: host events still arrive and scenes are drawn, but timers and
    // actions stand still.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // Asks the app shell to quit; frames run nothing afterwards.
    void end();
    bool isQuitRequested() const { return m_quitRequested; }

    // --- scenes ---
    // The first scene; takes over at the next replacement point like
    // replaceScene (calling it while a scene runs replaces that scene).
    void runWithScene(Scene* scene);
    // Takes over after the next scheduler tick (within the current frame
    // when called from a timer or action).
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_runningScene; }
    Scene* getNextScene() const { return m_nextScene; }

    // Visited after the running scene every frame, also when no scene runs.
    // It never enters a scene, so its timers stay paused.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return m_notificationNode; }

    // --- window ---
    Size getWinSize() const { return m_designSize; }
    Size getVisibleSize() const { return m_designSize; }
    Point getVisibleOrigin() const { return Point::ZERO; }
    // Shows the whole design (the renderer letter-boxes it into the window).
    void setDesignResolutionSize(float width, float height);
    Size getDesignResolutionSize() const { return m_designSize; }
    float getContentScaleFactor() const { return 1.0f; }
    // View points (origin top-left) to design points (origin bottom-left).
    Point convertToGL(const Point& viewPoint) const;
    Point convertToUI(const Point& glPoint) const;
    // 60-degree perspective with z = 0 at one design point per pixel,
    // including the view from the eye above the window centre.
    Mat4 getProjectionMatrix() const;
    float getZEye() const;

    // --- hooks ---
    // Called around the drawing of each frame (the GL view attaches here).
    void setRenderHooks(std::function<void()> beginFrame, std::function<void()> endFrame);
    // Caches register how to empty themselves on low memory.
    int addPurgeCachedDataHook(std::function<void()> purge);
    void removePurgeCachedDataHook(int id);
    void purgeCachedData();

    // --- services ---
    Scheduler* getScheduler() const { return m_scheduler; }
    ActionManager* getActionManager() const { return m_actionManager; }
    TouchDispatcher* getTouchDispatcher() const { return m_touchDispatcher.get(); }
    KeypadDispatcher* getKeypadDispatcher() const { return m_keypadDispatcher.get(); }
    Accelerometer* getAccelerometer() const { return m_accelerometer.get(); }

    // Ends the running scene, forgets timers, actions, handlers, host events
    // and settings, and drains the pool: a fresh director (tests, shutdown).
    // Render and purge hooks stay.
    void reset();

private:
    Director();
    ~Director();
    void setNextScene();
    void endRunningScene();
    void scheduleActionManager();

    RefPtr<Scheduler> m_scheduler;
    RefPtr<ActionManager> m_actionManager;
    std::unique_ptr<TouchDispatcher> m_touchDispatcher;
    std::unique_ptr<KeypadDispatcher> m_keypadDispatcher;
    std::unique_ptr<Accelerometer> m_accelerometer;

    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    RefPtr<Node> m_notificationNode;

    Size m_designSize{kDesignWidth, kDesignHeight};
    double m_animationInterval = kDefaultInterval;
    bool m_animating = true;
    bool m_restarted = true;
    bool m_paused = false;
    bool m_quitRequested = false;
    bool m_inFrame = false;
    unsigned m_totalFrames = 0;
    float m_deltaTime = 0;

    std::function<double()> m_frameClock;
    double m_lastFrameTime = 0;
    // Worker threads may read the time.
    std::atomic<bool> m_manualClock{false};
    std::atomic<double> m_manualClockMs{0};

    std::function<void()> m_beginFrame;
    std::function<void()> m_endFrame;
    struct PurgeHook {
        int id;
        std::function<void()> purge;
    };
    std::vector<PurgeHook> m_purgeHooks;
    int m_nextPurgeHookId = 1;
};

} // namespace engine
