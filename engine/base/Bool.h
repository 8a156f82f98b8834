/*
 * Wraps a bool in a reference-counted object so that containers of Ref can hold it; create()
 * returns it autoreleased.
 */
#pragma once

#include "engine/base/Ref.h"

namespace engine {

// Boxed bool for engine containers.
class Bool : public Ref {
public:
    [[nodiscard]] static Bool* create(bool value)
    {
        auto* object = new Bool(value);
        object->autorelease();
        return object;
    }
    explicit Bool(bool value = {}) : m_value(value) {}

    bool getValue() const { return m_value; }
    void setValue(bool value) { m_value = value; }
    // Not autoreleased: the caller owns the copy.
    Ref* copy() const override { return new Bool(m_value); }

private:
    bool m_value;
};

} // namespace engine
