#pragma once

#include "engine/actions/BezierBy.h"

namespace engine {

// Moves the target along a cubic curve given in its parent's space.
class BezierTo : public BezierBy {
public:
    [[nodiscard]] static BezierTo* create(float duration, const BezierConfig& config);
    [[nodiscard]] bool initWithDuration(float duration, const BezierConfig& config);

    void startWithTarget(Node* target) override;
    BezierTo* copy() const override;
    ActionInterval* reverse() const override { return nullptr; }

private:
    BezierConfig m_toConfig;
};

} // namespace engine
