#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Eases that bounce off the end like a dropped ball.
class EaseBounce : public ActionEase {
public:
    // The falling-ball curve for t in [0, 1].
    static float bounceTime(float t);
};

} // namespace engine
