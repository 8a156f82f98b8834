#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Plays an action backwards in time (its update gets 1 - t): a MoveBy jumps
// to its end and comes back. Composites count time from 0, so instants inside
// them all fire on the first step; to run a sequence with instants backwards,
// use its reverse().
class ReverseTime : public ActionInterval {
public:
    [[nodiscard]] static ReverseTime* create(FiniteTimeAction* action);
    ~ReverseTime() override;
    [[nodiscard]] bool initWithAction(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void restoreTarget(Node* target) override;
    ReverseTime* copy() const override;
    ActionInterval* reverse() const override;

private:
    RefPtr<FiniteTimeAction> m_inner;
    bool m_fired = false;
    bool m_running = false;
};

} // namespace engine
