#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

// Moves the target by a delta from where it is when the action starts.
class MoveBy : public ActionInterval {
public:
    [[nodiscard]] static MoveBy* create(float duration, const Point& delta);
    [[nodiscard]] bool initWithDuration(float duration, const Point& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* copy() const override;
    ActionInterval* reverse() const override;

private:
    Point m_delta;
    Point m_start;
};

} // namespace engine
