#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// An ease shaped by a power (the rate).
class EaseRateAction : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float rate);

    float getRate() const { return m_rate; }
    void setRate(float rate) { m_rate = rate; }

protected:
    float m_rate = 2;
};

} // namespace engine
