#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Starts slowly along a quarter sine wave.
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseSineIn* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
