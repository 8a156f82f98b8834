#pragma once

#include "engine/actions/EaseElastic.h"

namespace engine {

// Winds up with growing swings, then snaps to the end.
class EaseElasticIn : public EaseElastic {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = kDefaultPeriod);

    float easeTime(float t) const override;
    EaseElasticIn* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
