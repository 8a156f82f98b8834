#pragma once

namespace engine {

// create() body for objects with several init variants: builds T, runs the
// given init on it and autoreleases it; null when init fails.
template <class T, class Init>
[[nodiscard]] T* createAutoreleasedWith(Init&& init)
{
    T* object = new T();
    if (!init(object)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace engine
