/*
 * Both ends are given up front, so starting reads nothing from the target, no startWithTarget
 * override is needed, and reverse() can simply swap the two values.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Takes a PercentageTarget from one percentage to another.
class ProgressFromTo : public ActionInterval {
public:
    [[nodiscard]] static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    [[nodiscard]] bool initWithDuration(float duration, float fromPercentage, float toPercentage);

    void update(float t) override;
    ProgressFromTo* copy() const override;
    ActionInterval* reverse() const override;

private:
    float m_from = 0;
    float m_to = 100;
};

} // namespace engine
