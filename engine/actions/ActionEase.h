#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Drives an inner interval (any, composites included) with a reshaped time.
// 0 and 1 map to themselves exactly, so eased actions end where plain ones do.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    [[nodiscard]] bool initWithAction(ActionInterval* action);

    ActionInterval* getInnerAction() const { return m_inner; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void restoreTarget(Node* target) override;
    ActionEase* copy() const override = 0;

    // The eased time for 0 < t < 1 (it may leave [0, 1]).
    virtual float easeTime(float t) const = 0;

protected:
    ActionEase() = default;

    RefPtr<ActionInterval> m_inner;
};

} // namespace engine
