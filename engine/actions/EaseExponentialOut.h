#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Shoots off, then creeps to the end.
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseExponentialOut* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
