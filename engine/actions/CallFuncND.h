#pragma once

#include "engine/actions/CallFunc.h"

namespace engine {

class Node;

using SEL_CallFuncND = void (Ref::*)(Node*, void*);
#define callfuncND_selector(SELECTOR) static_cast<::engine::SEL_CallFuncND>(&SELECTOR)

// Calls (target->*selector)(node, data) with the node that runs the action
// and a pointer the caller keeps alive. The target is retained while the
// action lives; the data is not owned.
class CallFuncND : public CallFunc {
public:
    [[nodiscard]] static CallFuncND* create(Ref* target, SEL_CallFuncND selector, void* data);

    [[nodiscard]] bool initWithTarget(Ref* target, SEL_CallFuncND selector, void* data);

    void execute() override;
    CallFuncND* copy() const override;

protected:
    SEL_CallFuncND m_callFuncND = nullptr;
    void* m_data = nullptr;
};

} // namespace engine
