#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

// Moves the target to a position; it lands exactly there at the end.
class MoveTo : public ActionInterval {
public:
    [[nodiscard]] static MoveTo* create(float duration, const Point& position);
    [[nodiscard]] bool initWithDuration(float duration, const Point& position);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* copy() const override;

private:
    Point m_end;
    Point m_start;
    Point m_delta;
};

} // namespace engine
