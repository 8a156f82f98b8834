#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Restarts an interval each time it ends, carrying the overshoot into the
// next round. Never done; it runs as a top-level action (inside a composite
// it plays one round).
class RepeatForever : public ActionInterval {
public:
    [[nodiscard]] static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    [[nodiscard]] bool initWithAction(ActionInterval* action);

    ActionInterval* getInnerAction() const { return m_inner; }

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    void restoreTarget(Node* target) override;
    RepeatForever* copy() const override;
    ActionInterval* reverse() const override;

private:
    RefPtr<ActionInterval> m_inner;
};

} // namespace engine
