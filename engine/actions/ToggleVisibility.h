#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Flips the target's visibility; it is its own reverse.
class ToggleVisibility : public ActionInstant {
public:
    [[nodiscard]] static ToggleVisibility* create();

    void update(float t) override;
    ToggleVisibility* copy() const override;
};

} // namespace engine
