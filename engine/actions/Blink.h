#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Hides and shows the target a number of times; stopping gives back the
// visibility it had at the start.
class Blink : public ActionInterval {
public:
    [[nodiscard]] static Blink* create(float duration, unsigned blinks);
    [[nodiscard]] bool initWithDuration(float duration, unsigned blinks);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Blink* copy() const override;
    ActionInterval* reverse() const override;

private:
    unsigned m_blinks = 1;
    bool m_originalVisible = true;
};

} // namespace engine
