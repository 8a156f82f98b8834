/*
 * Wraps a std::function as an instant action that calls it on each update, whatever the time
 * passed in.
 */
#include "engine/actions/CallFunction.h"

#include "engine/actions/ActionCreate.h"

#include <utility>

namespace engine {

CallFunction* CallFunction::create(std::function<void()> function)
{
    auto* action = new CallFunction();
    return autoreleaseIfInit(action, action->init(std::move(function)));
}

bool CallFunction::init(std::function<void()> function)
{
    m_function = std::move(function);
    return true;
}

void CallFunction::update(float)
{
    if (m_function)
        m_function();
}

CallFunction* CallFunction::copy() const
{
    auto* action = new CallFunction();
    // Copying the std::function duplicates values it captured, while captured pointers still refer
    // to the same objects.
    return copyIfInit(action, action->init(m_function));
}

} // namespace engine
