#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Scene;
class TransitionScene;
}

// Wraps a scene in one of the engine's transitions, drawn at random.
class QMRandomSceneTransition : public engine::Node {
public:
    static constexpr int kTableSize = 24;

    static QMRandomSceneTransition* shared();

    // Index trunc(r * 24) with r from random() (31 bits) in [0, 1); the
    // index is printed as "%d==".
    engine::TransitionScene* randomSceneTransition(float duration, engine::Scene* scene);
    // The transition of the table's entry; cross-fade for 16 and for any
    // index outside the table.
    static engine::TransitionScene* transitionForIndex(int index, float duration, engine::Scene* scene);
};
