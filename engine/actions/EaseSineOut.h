#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Ends slowly along a quarter sine wave.
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseSineOut* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
