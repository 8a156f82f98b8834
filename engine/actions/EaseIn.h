#pragma once

#include "engine/actions/EaseRateAction.h"

namespace engine {

// Starts slowly: t to the power of the rate.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);

    float easeTime(float t) const override;
    EaseIn* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
