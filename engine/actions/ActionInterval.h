#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action spread over a duration. The first step shows the start (t = 0),
// later steps add the frame's delta, and update() gets t clamped to [0, 1]. A
// zero duration goes to the end in a single step. Composites drive their
// children through startWithTarget/update/stop only, so a subclass that puts
// its work in update() plugs into sequences, spawns, repeats and eases.
class ActionInterval : public FiniteTimeAction {
public:
    [[nodiscard]] bool initWithDuration(float duration);

    float getElapsed() const { return m_elapsed; }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInterval* copy() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    ActionInterval() = default;

    // Children of zero length are events to composites: started, taken to
    // their end and stopped in one go, once per run.
    static bool isInstant(const FiniteTimeAction* action) { return action->getDuration() <= 0; }
    void fire(FiniteTimeAction* action);

    float m_elapsed = 0;
    bool m_firstTick = true;
};

} // namespace engine
