#pragma once

#include "engine/scene/TransitionTiles.h"

#include <vector>

namespace engine {

// The outgoing scene's tiles turn off one by one in a random order,
// uncovering the incoming scene beneath, until none is left.
class TransitionTurnOffTiles : public TransitionTiles {
public:
    [[nodiscard]] static TransitionTurnOffTiles* create(float duration, Scene* scene);

    void onEnter() override;

protected:
    void updateTiles(float t) override;

private:
    // Tile indexes (column * rows + row) in the order they turn off.
    std::vector<int> m_order;
};

} // namespace engine
