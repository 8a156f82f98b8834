#pragma once

#include "engine/actions/ActionInterval.h"

#include <cstdint>

namespace engine {

// Opacity from the current value to a given one.
class FadeTo : public ActionInterval {
public:
    [[nodiscard]] static FadeTo* create(float duration, std::uint8_t opacity);
    [[nodiscard]] bool initWithDuration(float duration, std::uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* copy() const override;

private:
    std::uint8_t m_to = 255;
    std::uint8_t m_from = 255;
};

} // namespace engine
