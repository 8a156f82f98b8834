/*
 * An angle pair and a recorded start pair are enough for both modes; the start pair is filled anew
 * by each startWithTarget.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Turns the target by an angle (degrees, clockwise).
class RotateBy : public ActionInterval {
public:
    [[nodiscard]] static RotateBy* create(float duration, float angle);
    [[nodiscard]] static RotateBy* create(float duration, float angleX, float angleY);
    [[nodiscard]] bool initWithDuration(float duration, float angle);
    [[nodiscard]] bool initWithDuration(float duration, float angleX, float angleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* copy() const override;
    ActionInterval* reverse() const override;

private:
    // Set by the init overload: false for one angle, true for separate X and Y angles.
    bool m_separate = false;
    float m_angleX = 0, m_angleY = 0;
    float m_startX = 0, m_startY = 0;
};

} // namespace engine
