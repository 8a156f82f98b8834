#pragma once

#include "engine/scene/TransitionScene.h"

namespace engine {

// The outgoing scene spins away to nothing in the first half; the incoming
// one spins in from nothing in the second.
class TransitionRotoZoom : public TransitionScene {
public:
    [[nodiscard]] static TransitionRotoZoom* create(float duration, Scene* scene);

    void onEnter() override;
    void onExit() override;
};

} // namespace engine
