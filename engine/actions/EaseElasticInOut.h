/*
 * Declares an elastic ease symmetric about its midpoint, whose reverse therefore has the same type
 * and period.
 */
#pragma once

#include "engine/actions/EaseElastic.h"

namespace engine {

// Elastic at both ends.
class EaseElasticInOut : public EaseElastic {
public:
    static EaseElasticInOut* create(ActionInterval* action, float period = kDefaultPeriod);

    float easeTime(float t) const override;
    EaseElasticInOut* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
