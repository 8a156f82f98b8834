#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Pulls back a little before going.
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseBackIn* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
