#pragma once

#include "engine/actions/EaseBounce.h"

namespace engine {

// Falls to the end and bounces there.
class EaseBounceOut : public EaseBounce {
public:
    static EaseBounceOut* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseBounceOut* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
