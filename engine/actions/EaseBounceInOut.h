/*
 * Declares an ease whose halves mirror each other, so its reverse is of the same type.
 */
#pragma once

#include "engine/actions/EaseBounce.h"

namespace engine {

// Bounces at both ends.
class EaseBounceInOut : public EaseBounce {
public:
    static EaseBounceInOut* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseBounceInOut* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
