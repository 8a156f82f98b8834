#pragma once

#include "engine/scene/TransitionTiles.h"

namespace engine {

// The outgoing scene splits into three columns (alternately leaving up and
// down) or three rows (left and right) in the first half; in the second half
// the incoming scene's columns or rows come back in the same way. Both
// halves ease in and out.
class TransitionSplit : public TransitionTiles {
public:
    enum class Axis { Columns, Rows };
    static constexpr int kParts = 3;

    [[nodiscard]] static TransitionSplit* create(float duration, Scene* scene, Axis axis);

    Axis getAxis() const { return m_axis; }

protected:
    void updateTiles(float t) override;

private:
    Axis m_axis = Axis::Columns;
};

} // namespace engine
