/*
 * Keeps the requested end scale, which is reused by copies, apart from the start and deltas that
 * belong to the current run.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Scales the target to given x and y factors.
class ScaleTo : public ActionInterval {
public:
    [[nodiscard]] static ScaleTo* create(float duration, float scale);
    [[nodiscard]] static ScaleTo* create(float duration, float scaleX, float scaleY);
    [[nodiscard]] bool initWithDuration(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* copy() const override;

private:
    float m_endX = 1, m_endY = 1;
    float m_startX = 1, m_startY = 1;
    // End minus start, so it is negative when the target has to shrink.
    float m_deltaX = 0, m_deltaY = 0;
};

} // namespace engine
