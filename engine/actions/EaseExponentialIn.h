#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Starts very slowly, then shoots to the end.
class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseExponentialIn* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
