#pragma once

#include "engine/actions/EaseBounce.h"

namespace engine {

// Bounces off the start, growing, then goes.
class EaseBounceIn : public EaseBounce {
public:
    static EaseBounceIn* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseBounceIn* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
