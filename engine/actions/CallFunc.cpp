/*
 * Runs a callback, either a function or a member selector on a retained receiver, whenever the
 * action is updated. update() goes through the virtual execute(), so subclasses change only the
 * call itself.
 */
#include "engine/actions/CallFunc.h"

#include "engine/actions/ActionCreate.h"

#include <utility>

namespace engine {

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector)
{
    auto* action = new CallFunc();
    return autoreleaseIfInit(action, action->initWithTarget(target, selector));
}

CallFunc* CallFunc::create(std::function<void()> function)
{
    auto* action = new CallFunc();
    return autoreleaseIfInit(action, action->initWithFunction(std::move(function)));
}

CallFunc::~CallFunc() = default;

// Sets only the receiver; subclasses with other selector types call this and store their own
// selector.
bool CallFunc::initWithTarget(Ref* target)
{
    setTargetCallback(target);
    return true;
}

bool CallFunc::initWithTarget(Ref* target, SEL_CallFunc selector)
{
    setTargetCallback(target);
    m_callFunc = selector;
    return true;
}

bool CallFunc::initWithFunction(std::function<void()> function)
{
    m_function = std::move(function);
    return true;
}

void CallFunc::setTargetCallback(Ref* target) { m_selectorTarget = target; }

void CallFunc::execute()
{
    // The function wins if both forms are set; with neither, nothing happens.
    if (m_function)
        m_function();
    else if (m_selectorTarget && m_callFunc) {
        // Through locals, as in CallFuncN::execute.
        Ref* receiver = m_selectorTarget;
        SEL_CallFunc selector = m_callFunc;
        (receiver->*selector)();
    }
}

void CallFunc::update(float) { execute(); }

CallFunc* CallFunc::copy() const
{
    auto* action = new CallFunc();
    bool initialised = action->initWithTarget(m_selectorTarget, m_callFunc);
    // No init takes both forms, so the function is carried over separately.
    action->m_function = m_function;
    return copyIfInit(action, initialised);
}

} // namespace engine
