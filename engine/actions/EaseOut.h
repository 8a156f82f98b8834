#pragma once

#include "engine/actions/EaseRateAction.h"

namespace engine {

// Ends slowly: t to the power of 1 / rate.
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);

    float easeTime(float t) const override;
    EaseOut* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
