#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Overshoots the end a little, then settles.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseBackOut* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
