/*
 * Extends the base callback with an argument: the node the action runs on, read from m_target at
 * call time. The inherited update() reaches this execute(), which uses only the node-taking
 * function or selector.
 */
#include "engine/actions/CallFuncN.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

#include <utility>

namespace engine {

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector)
{
    auto* action = new CallFuncN();
    return autoreleaseIfInit(action, action->initWithTarget(target, selector));
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function)
{
    auto* action = new CallFuncN();
    return autoreleaseIfInit(action, action->initWithFunction(std::move(function)));
}

bool CallFuncN::initWithTarget(Ref* target, SEL_CallFuncN selector)
{
    // The base stores only the receiver here and leaves its own m_callFunc untouched.
    if (!CallFunc::initWithTarget(target))
        return false;
    m_callFuncN = selector;
    return true;
}

bool CallFuncN::initWithFunction(std::function<void(Node*)> function)
{
    m_functionN = std::move(function);
    return true;
}

void CallFuncN::execute()
{
    // A set function takes precedence, and the selector needs a receiver as well.
    if (m_functionN)
        m_functionN(m_target);
    else if (m_selectorTarget && m_callFuncN) {
        // Through locals: GCC 12 with -fsanitize=undefined miscompiles a
        // member-pointer call made on members of a polymorphic object.
        Ref* receiver = m_selectorTarget;
        SEL_CallFuncN selector = m_callFuncN;
        Node* node = m_target;
        (receiver->*selector)(node);
    }
}

CallFuncN* CallFuncN::copy() const
{
    auto* action = new CallFuncN();
    bool initialised = action->initWithTarget(m_selectorTarget, m_callFuncN);
    // Copied apart from the selector because each init sets just one form.
    action->m_functionN = m_functionN;
    return copyIfInit(action, initialised);
}

} // namespace engine
