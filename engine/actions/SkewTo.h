#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Skews the target to given x and y angles (degrees).
class SkewTo : public ActionInterval {
public:
    [[nodiscard]] static SkewTo* create(float duration, float skewX, float skewY);
    [[nodiscard]] bool initWithDuration(float duration, float skewX, float skewY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    SkewTo* copy() const override;

private:
    float m_endX = 0, m_endY = 0;
    float m_startX = 0, m_startY = 0;
};

} // namespace engine
