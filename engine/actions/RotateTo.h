#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Turns the target to an angle (degrees, clockwise) the shorter way round;
// it ends exactly at the requested angle.
class RotateTo : public ActionInterval {
public:
    [[nodiscard]] static RotateTo* create(float duration, float angle);
    [[nodiscard]] static RotateTo* create(float duration, float angleX, float angleY);
    [[nodiscard]] bool initWithDuration(float duration, float angle);
    [[nodiscard]] bool initWithDuration(float duration, float angleX, float angleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* copy() const override;

private:
    bool m_separate = false; // x and y given apart
    float m_endX = 0, m_endY = 0;
    float m_startX = 0, m_startY = 0;
    float m_diffX = 0, m_diffY = 0;
};

} // namespace engine
