#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {
class LabelProtocol;
}

// Counts the number a label shows from one value to another, as whole
// numbers. A target that is not a label is left alone.
class QMLabelCountFromTo : public engine::ActionInterval {
public:
    [[nodiscard]] static QMLabelCountFromTo* create(float duration, float from, float to);
    [[nodiscard]] virtual bool initWithDuration(float duration, float from, float to);

    void update(float t) override;
    QMLabelCountFromTo* copy() const override;
    QMLabelCountFromTo* reverse() const override;

    float getFrom() const { return m_from; }
    float getTo() const { return m_to; }

    // The value at progress t, nearest whole number (halves away from zero).
    static int valueAt(float from, float to, float t);
    // The label's text read as a decimal integer; 0 for non-numbers.
    static int labelNumber(engine::LabelProtocol* label);

protected:
    float m_from = 0;
    float m_to = 0;
};
