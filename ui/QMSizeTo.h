/*
 * Declares an interval action that is given its end size up front and fills in the start size and
 * delta only in startWithTarget, which therefore has to run before update.
 */
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

// Animates the target's content size to a given size.
class QMSizeTo : public engine::ActionInterval {
public:
    [[nodiscard]] static QMSizeTo* create(float duration, const engine::Size& size);
    [[nodiscard]] bool initWithDuration(float duration, const engine::Size& size);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    QMSizeTo* copy() const override;

private:
    engine::Size m_endSize;
    engine::Size m_startSize;
    engine::Size m_delta;
};
