/*
 * Wraps one double in a reference-counted object. create() hands the first reference to the
 * current autorelease pool, while copy() leaves the new object's reference with the caller.
 */
#pragma once

#include "engine/base/Ref.h"

namespace engine {

// Boxed double for engine containers.
class Double : public Ref {
public:
    [[nodiscard]] static Double* create(double value)
    {
        auto* object = new Double(value);
        object->autorelease();
        return object;
    }
    explicit Double(double value = {}) : m_value(value) {}

    double getValue() const { return m_value; }
    void setValue(double value) { m_value = value; }
    Ref* copy() const override { return new Double(m_value); }

private:
    double m_value;
};

} // namespace engine
