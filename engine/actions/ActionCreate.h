#pragma once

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

} // namespace engine
