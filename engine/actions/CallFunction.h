#pragma once

#include "engine/actions/ActionInstant.h"

#include <functional>

namespace engine {

// Calls a function it owns when reached (an empty function does nothing).
// Copies and the reverse hold copies of the function.
class CallFunction : public ActionInstant {
public:
    using ActionInstant::init;

    [[nodiscard]] static CallFunction* create(std::function<void()> function);
    [[nodiscard]] bool init(std::function<void()> function);

    const std::function<void()>& getFunction() const { return m_function; }

    void update(float t) override;
    CallFunction* copy() const override;

protected:
    std::function<void()> m_function;
};

} // namespace engine
