#pragma once

#include "engine/actions/ActionInterval.h"

#include <vector>

namespace engine {

class Array;

// Runs actions one after the other, as nested pairs. A zero-length action
// at a split point fires once, when the (possibly eased) time first reaches
// it, and never again in that run even when the time swings back; intervals
// follow the time both ways.
class Sequence : public ActionInterval {
public:
    // Stops at the first null, so a trailing nullptr is allowed.
    template <class... More>
    [[nodiscard]] static Sequence* create(FiniteTimeAction* first, More... more)
    {
        return createWithList({first, static_cast<FiniteTimeAction*>(more)...});
    }
    // An array of FiniteTimeAction.
    [[nodiscard]] static Sequence* create(Array* actions);
    [[nodiscard]] static Sequence* createWithList(const std::vector<FiniteTimeAction*>& actions);
    [[nodiscard]] static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    ~Sequence() override;
    [[nodiscard]] bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* copy() const override;
    ActionInterval* reverse() const override;

private:
    void begin(int index);
    void finish(int index);
    void updateIntervals(float t);

    RefPtr<FiniteTimeAction> m_actions[2];
    float m_split = 0;
    bool m_ran[2] = {false, false};     // started (or fired) in this run
    bool m_running[2] = {false, false}; // started and not stopped
};

} // namespace engine
