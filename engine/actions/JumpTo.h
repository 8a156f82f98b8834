#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

// Hops the target to a position; it lands exactly there at the end.
class JumpTo : public ActionInterval {
public:
    [[nodiscard]] static JumpTo* create(float duration, const Point& position, float height, unsigned jumps);
    [[nodiscard]] bool initWithDuration(float duration, const Point& position, float height, unsigned jumps);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpTo* copy() const override;

private:
    Point m_end;
    Point m_start;
    Point m_delta;
    float m_height = 0;
    unsigned m_jumps = 1;
};

} // namespace engine
