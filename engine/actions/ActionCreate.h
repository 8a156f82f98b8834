#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Array.h"

#include <vector>

namespace engine {

// Tail of an action factory: autoreleases the object when its init
// succeeded, otherwise deletes it and gives null.
template <class T>
T* autoreleaseIfInit(T* object, bool initialised)
{
    if (initialised) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// Tail of copy(): gives the new object with the caller's one reference, or,
// when its init failed, deletes it and gives null as a factory would.
template <class T>
T* copyIfInit(T* object, bool initialised)
{
    if (initialised)
        return object;
    delete object;
    return nullptr;
}

// The finite-time actions of an array, in order (non-actions give null).
inline std::vector<FiniteTimeAction*> finiteActionsOf(const Array* actions)
{
    std::vector<FiniteTimeAction*> list;
    if (actions)
        for (Ref* object : *actions)
            list.push_back(dynamic_cast<FiniteTimeAction*>(object));
    return list;
}

// Folds a list (up to its first null) into nested two-action composites of
// type T, as Sequence and Spawn build themselves; one action is paired with
// `filler`, an empty list gives null.
template <class T>
T* foldIntoPairs(const std::vector<FiniteTimeAction*>& actions, FiniteTimeAction* (*filler)())
{
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* action : actions) {
        if (!action)
            break;
        list.push_back(action);
    }
    if (list.empty())
        return nullptr;
    if (list.size() == 1)
        return T::createWithTwoActions(list[0], filler());
    T* composite = T::createWithTwoActions(list[0], list[1]);
    for (std::size_t i = 2; composite && i < list.size(); ++i)
        composite = T::createWithTwoActions(composite, list[i]);
    return composite;
}

} // namespace engine
