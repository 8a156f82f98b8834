#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action with no duration: one step does all of it, through update().
class ActionInstant : public FiniteTimeAction {
public:
    [[nodiscard]] virtual bool init() { return true; }

    bool isDone() const override { return true; }
    void step(float dt) override;

    ActionInstant* copy() const override = 0;
    // The same action again: most instants have no opposite.
    ActionInstant* reverse() const override;

protected:
    ActionInstant() = default;
};

} // namespace engine
