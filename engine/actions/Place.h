#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/base/Geometry.h"

namespace engine {

// Puts the target at a position at once.
class Place : public ActionInstant {
public:
    using ActionInstant::init;

    [[nodiscard]] static Place* create(const Point& position);
    [[nodiscard]] bool init(const Point& position);

    void update(float t) override;
    Place* copy() const override;

private:
    Point m_position;
};

} // namespace engine
