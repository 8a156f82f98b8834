#pragma once

#include "engine/actions/ActionInstant.h"

#include <functional>

namespace engine {

using SEL_CallFunc = void (Ref::*)();
#define callfunc_selector(SELECTOR) static_cast<::engine::SEL_CallFunc>(&SELECTOR)

// Calls (target->*selector)() or a function when reached. The target is
// retained for as long as the action lives, so it cannot go away before the
// call; a node that runs a CallFunc on itself is thus kept until the action
// ends or is removed. Subclasses may replace execute().
class CallFunc : public ActionInstant {
public:
    [[nodiscard]] static CallFunc* create(Ref* target, SEL_CallFunc selector);
    [[nodiscard]] static CallFunc* create(std::function<void()> function);
    ~CallFunc() override;

    [[nodiscard]] bool init() override { return true; }
    [[nodiscard]] bool initWithTarget(Ref* target);
    [[nodiscard]] bool initWithTarget(Ref* target, SEL_CallFunc selector);
    [[nodiscard]] bool initWithFunction(std::function<void()> function);

    virtual void execute();
    void update(float t) override;
    CallFunc* copy() const override;

    Ref* getTargetCallback() const { return m_selectorTarget; }
    void setTargetCallback(Ref* target);

protected:
    RefPtr<Ref> m_selectorTarget;
    SEL_CallFunc m_callFunc = nullptr;
    std::function<void()> m_function;
};

} // namespace engine
