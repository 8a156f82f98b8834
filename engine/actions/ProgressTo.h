#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Takes a PercentageTarget from its current percentage to a given one.
class ProgressTo : public ActionInterval {
public:
    [[nodiscard]] static ProgressTo* create(float duration, float percentage);
    [[nodiscard]] bool initWithDuration(float duration, float percentage);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* copy() const override;

private:
    float m_to = 100;
    float m_from = 0;
};

} // namespace engine
