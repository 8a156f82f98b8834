#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Removes the target from its parent, with or without clean-up. The action
// manager keeps the target and the running action alive until the step
// ends, so what follows in the same sequence step still runs.
class RemoveSelf : public ActionInstant {
public:
    using ActionInstant::init;

    [[nodiscard]] static RemoveSelf* create(bool isNeedCleanUp = true);
    [[nodiscard]] bool init(bool isNeedCleanUp);

    void update(float t) override;
    RemoveSelf* copy() const override;

private:
    bool m_cleanup = true;
};

} // namespace engine
