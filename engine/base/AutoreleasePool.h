#pragma once

#include <vector>

namespace engine {

class Ref;

// Holds one reference of each autoreleased object until clear(). Pools nest:
// constructing one makes it current until it is destroyed. The root pool is
// drained by the director once per frame.
class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    // Releases every held object; objects autoreleased while clearing go to
    // the same pool and are released in the same call.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return m_objects.size(); }

    static AutoreleasePool& current();
    static AutoreleasePool& root();

private:
    struct RootTag {};
    explicit AutoreleasePool(RootTag);

    std::vector<Ref*> m_objects;
};

} // namespace engine
