/*
 * Holds two whole colours instead of differences, so a step is a mix of both.
 */
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Color.h"

#include <cstdint>

namespace engine {

// Colour from the current one to a given one.
class TintTo : public ActionInterval {
public:
    [[nodiscard]] static TintTo* create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    [[nodiscard]] bool initWithDuration(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* copy() const override;

private:
    Color3B m_to;
    // Read from the target at each start; copies do not take it over.
    Color3B m_from;
};

} // namespace engine
