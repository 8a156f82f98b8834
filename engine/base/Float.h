/*
 * Wraps one float so that containers of Ref can hold it. Objects from create() are autoreleased,
 * whereas the result of copy() must be released by its caller.
 */
#pragma once

#include "engine/base/Ref.h"

namespace engine {

// Boxed float for engine containers.
class Float : public Ref {
public:
    [[nodiscard]] static Float* create(float value)
    {
        auto* object = new Float(value);
        object->autorelease();
        return object;
    }
    explicit Float(float value = {}) : m_value(value) {}

    float getValue() const { return m_value; }
    void setValue(float value) { m_value = value; }
    Ref* copy() const override { return new Float(m_value); }

private:
    float m_value;
};

} // namespace engine
