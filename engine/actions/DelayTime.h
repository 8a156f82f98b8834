#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Does nothing for a while: the gap in a sequence.
class DelayTime : public ActionInterval {
public:
    [[nodiscard]] static DelayTime* create(float duration);

    void update(float) override {}
    DelayTime* copy() const override;
    ActionInterval* reverse() const override;
};

} // namespace engine
