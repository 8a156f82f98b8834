#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Adds x and y angles (degrees) to the target's skew.
class SkewBy : public ActionInterval {
public:
    [[nodiscard]] static SkewBy* create(float duration, float deltaX, float deltaY);
    [[nodiscard]] bool initWithDuration(float duration, float deltaX, float deltaY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    SkewBy* copy() const override;
    ActionInterval* reverse() const override;

private:
    float m_deltaX = 0, m_deltaY = 0;
    float m_startX = 0, m_startY = 0;
};

} // namespace engine
