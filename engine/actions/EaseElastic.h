#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// An ease that swings like a spring; the period sets the swing length.
class EaseElastic : public ActionEase {
public:
    static constexpr float kDefaultPeriod = 0.3f;

    bool initWithAction(ActionInterval* action, float period = kDefaultPeriod);

    float getPeriod() const { return m_period; }
    void setPeriod(float period) { m_period = period; }

protected:
    float m_period = kDefaultPeriod;
};

} // namespace engine
