/*
 * Calls a member selector with the running node and an opaque pointer; the inherited update()
 * triggers it through execute().
 */
#include "engine/actions/CallFuncND.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

namespace engine {

CallFuncND* CallFuncND::create(Ref* target, SEL_CallFuncND selector, void* data)
{
    auto* action = new CallFuncND();
    return autoreleaseIfInit(action, action->initWithTarget(target, selector, data));
}

bool CallFuncND::initWithTarget(Ref* target, SEL_CallFuncND selector, void* data)
{
    if (!CallFunc::initWithTarget(target))
        return false;
    m_callFuncND = selector;
    m_data = data;
    return true;
}

void CallFuncND::execute()
{
    // Through locals, as in CallFuncN::execute.
    Ref* receiver = m_selectorTarget;
    SEL_CallFuncND selector = m_callFuncND;
    Node* node = m_target;
    void* data = m_data;
    // A missing receiver or selector makes this a no-op, and an inherited m_function is not
    // consulted.
    if (receiver && selector)
        (receiver->*selector)(node, data);
}

CallFuncND* CallFuncND::copy() const
{
    auto* action = new CallFuncND();
    // The copy shares the same data pointer, so the data must outlive both actions.
    return copyIfInit(action, action->initWithTarget(m_selectorTarget, m_callFuncND, m_data));
}

} // namespace engine
