#pragma once

#include "engine/scene/TransitionScene.h"

namespace engine {

// The outgoing scene shrinks to half and jumps out to the left; the incoming
// one jumps in from the right at half size and grows.
class TransitionJumpZoom : public TransitionScene {
public:
    [[nodiscard]] static TransitionJumpZoom* create(float duration, Scene* scene);

    void onEnter() override;
    void onExit() override;
};

} // namespace engine
