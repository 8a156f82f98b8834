#pragma once

#include "engine/actions/EaseElastic.h"

namespace engine {

// Snaps past the end and swings into place.
class EaseElasticOut : public EaseElastic {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = kDefaultPeriod);

    float easeTime(float t) const override;
    EaseElasticOut* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
