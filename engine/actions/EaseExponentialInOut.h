/*
 * Declares an ease with a slow start and a slow end, where nearly all the change falls around the
 * midpoint.
 */
#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Exponential at both ends.
class EaseExponentialInOut : public ActionEase {
public:
    static EaseExponentialInOut* create(ActionInterval* action);

    float easeTime(float t) const override;
    EaseExponentialInOut* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
