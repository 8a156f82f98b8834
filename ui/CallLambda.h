#pragma once

#include "engine/actions/ActionInstant.h"

#include <functional>

// Calls its own copy of a function once when reached (an empty one does
// nothing). Show-in and show-out sequences end with it.
class CallLambda : public engine::ActionInstant {
public:
    [[nodiscard]] static CallLambda* create(std::function<void()> function);
    [[nodiscard]] bool initWithFunction(std::function<void()> function);

    void update(float t) override;
    CallLambda* copy() const override;
    CallLambda* reverse() const override;

private:
    std::function<void()> m_function;
};
