/*
 * Holds a function and calls it from update; copies and reverses are new actions built from the
 * same function, since a call has no opposite to run backwards.
 */
#include "ui/CallLambda.h"

#include "engine/actions/ActionCreate.h"

#include <utility>

CallLambda* CallLambda::create(std::function<void()> function)
{
    auto* action = new CallLambda();
    return engine::autoreleaseIfInit(action, action->initWithFunction(std::move(function)));
}

bool CallLambda::initWithFunction(std::function<void()> function)
{
    m_function = std::move(function);
    return true;
}

void CallLambda::update(float)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (!m_function)
        return;
    // The function may stop this action; run a copy that outlives it.
    std::function<void()> function = m_function;
    function();
}

CallLambda* CallLambda::copy() const
{
    auto* action = new CallLambda();
    return copyIfInit(action, action->initWithFunction(m_function));
}

CallLambda* CallLambda::reverse() const { return create(m_function); }
