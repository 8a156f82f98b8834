#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Mirrors (or unmirrors) a FlipTarget along X; other targets are left alone.
class FlipX : public ActionInstant {
public:
    using ActionInstant::init;

    [[nodiscard]] static FlipX* create(bool flip);
    [[nodiscard]] bool init(bool flip);

    void update(float t) override;
    FlipX* copy() const override;
    ActionInstant* reverse() const override;

private:
    bool m_flip = false;
};

} // namespace engine
