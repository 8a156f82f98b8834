#pragma once

#include "ui/QMLabelCountFromTo.h"

// Counts from a value to the number the label shows when the action starts.
class QMLabelCountFrom : public QMLabelCountFromTo {
public:
    [[nodiscard]] static QMLabelCountFrom* create(float duration, float from);
    using QMLabelCountFromTo::initWithDuration;
    [[nodiscard]] virtual bool initWithDuration(float duration, float value);

    void startWithTarget(engine::Node* target) override;
    QMLabelCountFrom* copy() const override;
};
