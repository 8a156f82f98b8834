#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs an action a number of times in a row. Each round restarts it, so the
// instants inside fire once per round; a zero-length action fires all its
// rounds in the first step.
class Repeat : public ActionInterval {
public:
    [[nodiscard]] static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    [[nodiscard]] bool initWithAction(FiniteTimeAction* action, unsigned times);

    FiniteTimeAction* getInnerAction() const { return m_inner; }
    unsigned getTimes() const { return m_times; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void restoreTarget(Node* target) override;
    Repeat* copy() const override;
    ActionInterval* reverse() const override;

private:
    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times = 1;
    unsigned m_done = 0; // finished rounds
    bool m_running = false;
};

} // namespace engine
