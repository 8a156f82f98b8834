#pragma once

#include "ui/QMLabelCountFromTo.h"

// Counts from the number the label shows when the action starts to a value.
class QMLabelCountTo : public QMLabelCountFromTo {
public:
    [[nodiscard]] static QMLabelCountTo* create(float duration, float to);
    using QMLabelCountFromTo::initWithDuration;
    [[nodiscard]] virtual bool initWithDuration(float duration, float value);

    void startWithTarget(engine::Node* target) override;
    QMLabelCountTo* copy() const override;
};
