#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Slow at both ends along half a cosine wave.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseSineInOut* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
