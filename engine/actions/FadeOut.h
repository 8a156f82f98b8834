/*
 * Timed fade-out that adds no state of its own to ActionInterval.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Opacity from 255 to 0.
class FadeOut : public ActionInterval {
public:
    [[nodiscard]] static FadeOut* create(float duration);

    // Both ends are fixed, so the target's earlier opacity is not saved.
    void update(float t) override;
    FadeOut* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
