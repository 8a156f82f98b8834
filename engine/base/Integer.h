/*
 * Wraps one int as a Ref for use in containers. create() returns an autoreleased object; copy()
 * returns one with a single reference that the caller owns.
 */
#pragma once

#include "engine/base/Ref.h"

namespace engine {

// Boxed int for engine containers.
class Integer : public Ref {
public:
    [[nodiscard]] static Integer* create(int value)
    {
        auto* object = new Integer(value);
        object->autorelease();
        return object;
    }
    explicit Integer(int value = {}) : m_value(value) {}

    int getValue() const { return m_value; }
    void setValue(int value) { m_value = value; }
    Ref* copy() const override { return new Integer(m_value); }

private:
    int m_value;
};

} // namespace engine
