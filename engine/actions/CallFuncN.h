#pragma once

#include "engine/actions/CallFunc.h"

namespace engine {

class Node;

using SEL_CallFuncN = void (Ref::*)(Node*);
#define callfuncN_selector(SELECTOR) static_cast<::engine::SEL_CallFuncN>(&SELECTOR)

// Calls (target->*selector)(node) or a function with the node that runs the
// action. The target is retained while the action lives.
class CallFuncN : public CallFunc {
public:
    [[nodiscard]] static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    [[nodiscard]] static CallFuncN* create(std::function<void(Node*)> function);

    [[nodiscard]] bool initWithTarget(Ref* target, SEL_CallFuncN selector);
    [[nodiscard]] bool initWithFunction(std::function<void(Node*)> function);

    void execute() override;
    CallFuncN* copy() const override;

protected:
    SEL_CallFuncN m_callFuncN = nullptr;
    std::function<void(Node*)> m_functionN;
};

} // namespace engine
