#pragma once

#include "engine/actions/ActionInterval.h"

// Jitters the target around where it stood, the amplitude growing from 0 to
// the full strength; puts it back there when stopped.
class Shake : public engine::ActionInterval {
public:
    [[nodiscard]] static Shake* create(float duration, float strength);
    [[nodiscard]] static Shake* createWithStrength(float duration, float strengthX, float strengthY);
    [[nodiscard]] bool initWithDuration(float duration, float strengthX, float strengthY);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;
    Shake* copy() const override;

private:
    float m_startX = 0;
    float m_startY = 0;
    float m_strengthX = 0;
    float m_strengthY = 0;
};
