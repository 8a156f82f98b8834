#pragma once

#include "engine/scene/TransitionScene.h"

namespace engine {

// The outgoing scene shrinks towards the right third while the incoming one
// grows from the left third, both easing out.
class TransitionShrinkGrow : public TransitionScene {
public:
    [[nodiscard]] static TransitionShrinkGrow* create(float duration, Scene* scene);

    void onEnter() override;
    void onExit() override;
};

} // namespace engine
