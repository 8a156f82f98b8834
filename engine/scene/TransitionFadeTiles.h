#pragma once

#include "engine/scene/TransitionTiles.h"

namespace engine {

// The outgoing scene's tiles shrink away in a wave that sweeps across the
// window, uncovering the incoming scene beneath: diagonally towards the top
// right or the bottom left (tiles shrink to their centre), or row by row up
// or down (tiles flatten to their middle line).
class TransitionFadeTiles : public TransitionTiles {
public:
    enum class Direction { TopRight, BottomLeft, Up, Down };
    // Share of the sweep during which one tile shrinks.
    static constexpr float kBand = 0.3f;

    [[nodiscard]] static TransitionFadeTiles* create(float duration, Scene* scene, Direction direction);

    Direction getDirection() const { return m_direction; }

protected:
    void updateTiles(float t) override;

private:
    // Where the tile lies along the sweep, 0 (first to go) to 1 (last).
    float sweepPosition(int column, int row) const;

    Direction m_direction = Direction::TopRight;
};

} // namespace engine
