#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Pulls back at the start and overshoots at the end.
class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseBackInOut* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
