/*
 * A timed fade that keeps no opacity of its own and reverses into a FadeOut of equal duration.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Opacity from 0 to 255.
class FadeIn : public ActionInterval {
public:
    [[nodiscard]] static FadeIn* create(float duration);

    void update(float t) override;
    FadeIn* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
