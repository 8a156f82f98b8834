#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Makes the target invisible.
class Hide : public ActionInstant {
public:
    [[nodiscard]] static Hide* create();

    void update(float t) override;
    Hide* copy() const override;
    ActionInstant* reverse() const override;
};

} // namespace engine
