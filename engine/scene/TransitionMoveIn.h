#pragma once

#include "engine/scene/TransitionScene.h"

namespace engine {

// The incoming scene moves in from one side over the outgoing one, which
// stays in place; with slide, it pushes the outgoing scene out to the other
// side. Both ease out.
class TransitionMoveIn : public TransitionScene {
public:
    // The side the incoming scene comes from.
    enum class From { Left, Right, Top, Bottom };

    [[nodiscard]] static TransitionMoveIn* create(float duration, Scene* scene, From from, bool slide = false);

    [[nodiscard]] bool initWithDuration(float duration, Scene* scene) override;
    [[nodiscard]] virtual bool initWithDuration(float duration, Scene* scene, From from, bool slide);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    From getFrom() const { return m_from; }
    bool isSlide() const { return m_slide; }

private:
    void place(float t);

    From m_from = From::Left;
    bool m_slide = false;
    float m_elapsed = 0;
};

} // namespace engine
