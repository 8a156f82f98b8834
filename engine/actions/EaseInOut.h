#pragma once

#include "engine/actions/EaseRateAction.h"

namespace engine {

// Slow at both ends (the power curve mirrored at the middle).
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);

    float easeTime(float t) const override;
    EaseInOut* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
