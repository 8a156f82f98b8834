#pragma once

#include "engine/actions/ActionInterval.h"

#include <vector>

namespace engine {

class Array;

// Runs actions at the same time, as nested pairs; the shorter of a pair is
// followed by a delay so both end together.
class Spawn : public ActionInterval {
public:
    // Stops at the first null, so a trailing nullptr is allowed.
    template <class... More>
    [[nodiscard]] static Spawn* create(FiniteTimeAction* first, More... more)
    {
        return createWithList({first, static_cast<FiniteTimeAction*>(more)...});
    }
    // An array of FiniteTimeAction.
    [[nodiscard]] static Spawn* create(Array* actions);
    [[nodiscard]] static Spawn* createWithList(const std::vector<FiniteTimeAction*>& actions);
    [[nodiscard]] static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    ~Spawn() override;
    [[nodiscard]] bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* copy() const override;
    ActionInterval* reverse() const override;

private:
    RefPtr<FiniteTimeAction> m_actions[2];
    bool m_fired[2] = {false, false};
    bool m_running[2] = {false, false};
};

} // namespace engine
