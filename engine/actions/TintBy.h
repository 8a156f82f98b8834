/*
 * Pairs the signed channel amounts, fixed at set-up, with the colour the target had when the
 * current run started.
 */
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Color.h"

#include <cstdint>

namespace engine {

// Adds signed amounts to the colour channels.
class TintBy : public ActionInterval {
public:
    [[nodiscard]] static TintBy* create(float duration, std::int16_t deltaRed, std::int16_t deltaGreen, std::int16_t deltaBlue);
    [[nodiscard]] bool initWithDuration(float duration, std::int16_t deltaRed, std::int16_t deltaGreen, std::int16_t deltaBlue);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* copy() const override;
    ActionInterval* reverse() const override;

private:
    // Signed and wider than a byte, because a shift between two channel values can be anything
    // from -255 to 255.
    std::int16_t m_deltaR = 0, m_deltaG = 0, m_deltaB = 0;
    Color3B m_from;
};

} // namespace engine
