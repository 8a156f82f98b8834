/*
 * Keeps the factors, which a run leaves alone, beside the start scale and deltas that
 * startWithTarget works out afresh for each run.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Multiplies the target's scale by given x and y factors.
class ScaleBy : public ActionInterval {
public:
    [[nodiscard]] static ScaleBy* create(float duration, float scale);
    [[nodiscard]] static ScaleBy* create(float duration, float scaleX, float scaleY);
    [[nodiscard]] bool initWithDuration(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleBy* copy() const override;
    ActionInterval* reverse() const override;

private:
    // A factor of 1 leaves its axis unchanged; copy and reverse are built from these, not from the
    // deltas.
    float m_byX = 1, m_byY = 1;
    float m_startX = 1, m_startY = 1;
    float m_deltaX = 0, m_deltaY = 0;
};

} // namespace engine
