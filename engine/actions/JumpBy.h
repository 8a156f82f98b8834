#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

// Moves the target by a delta in a number of parabolic hops of a height.
class JumpBy : public ActionInterval {
public:
    [[nodiscard]] static JumpBy* create(float duration, const Point& delta, float height, unsigned jumps);
    [[nodiscard]] bool initWithDuration(float duration, const Point& delta, float height, unsigned jumps);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* copy() const override;
    ActionInterval* reverse() const override;

private:
    Point m_delta;
    Point m_start;
    float m_height = 0;
    unsigned m_jumps = 1;
};

} // namespace engine
