#pragma once

#include "engine/scene/Scene.h"

namespace engine {

// Takes over from the running scene for a while and then hands over to the
// incoming scene. The incoming scene enters when the transition starts and
// gets onEnterTransitionDidFinish when it ends; the outgoing one gets
// onExitTransitionDidStart at the start and exits at the end. Touches are
// ignored meanwhile.
class TransitionScene : public Scene {
public:
    [[nodiscard]] static TransitionScene* create(float duration, Scene* scene);
    [[nodiscard]] virtual bool initWithDuration(float duration, Scene* scene);
    ~TransitionScene() override;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    // Draws the two scenes.
    void draw() override;

    // Ends the transition: the incoming scene takes over after this tick.
    void finish();
    void hideOutShowIn();

    Scene* getInScene() const { return m_inScene; }
    Scene* getOutScene() const { return m_outScene; }
    float getDuration() const { return m_duration; }
    bool isFinished() const { return m_finished; }

protected:
    friend class Director;
    // The scene that ran when the transition took over.
    void setOutScene(Scene* scene);
    // Set by the director when the incoming scene takes over from the
    // finished transition; otherwise leaving ends the incoming scene too.
    void setHandsOver(bool handsOver) { m_handsOver = handsOver; }

    RefPtr<Scene> m_inScene;
    RefPtr<Scene> m_outScene;
    float m_duration = 0;
    bool m_isInSceneOnTop = true;
    bool m_finished = false;
    bool m_handsOver = false;
};

} // namespace engine
