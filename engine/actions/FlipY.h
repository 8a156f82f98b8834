#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Mirrors (or unmirrors) a FlipTarget along Y; other targets are left alone.
class FlipY : public ActionInstant {
public:
    using ActionInstant::init;

    [[nodiscard]] static FlipY* create(bool flip);
    [[nodiscard]] bool init(bool flip);

    void update(float t) override;
    FlipY* copy() const override;
    ActionInstant* reverse() const override;

private:
    bool m_flip = false;
};

} // namespace engine
