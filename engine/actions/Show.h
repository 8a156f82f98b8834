#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Makes the target visible.
class Show : public ActionInstant {
public:
    [[nodiscard]] static Show* create();

    void update(float t) override;
    Show* copy() const override;
    ActionInstant* reverse() const override;
};

} // namespace engine
