#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

// A cubic curve: two control points and the end point.
struct BezierConfig {
    Point endPosition;
    Point controlPoint1;
    Point controlPoint2;
};

// Moves the target along a cubic curve given relative to its start.
class BezierBy : public ActionInterval {
public:
    [[nodiscard]] static BezierBy* create(float duration, const BezierConfig& config);
    [[nodiscard]] bool initWithDuration(float duration, const BezierConfig& config);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* copy() const override;
    ActionInterval* reverse() const override;

protected:
    BezierConfig m_config;
    Point m_start;
};

} // namespace engine
