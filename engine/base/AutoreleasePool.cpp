/*
 * Keeps a stack of pools whose last entry receives autoreleased objects, with a permanent root
 * pool at the bottom. Pools register on construction and drain themselves before leaving the
 * stack.
 */
#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<AutoreleasePool*>& poolStack()
{
    static std::vector<AutoreleasePool*> stack;
    return stack;
}
} // namespace

// Must not call root(), which is still constructing its static pool at this moment.
AutoreleasePool::AutoreleasePool(RootTag) { poolStack().insert(poolStack().begin(), this); }

AutoreleasePool::AutoreleasePool()
{
    root(); // the root pool always sits at the bottom
    poolStack().push_back(this);
}

AutoreleasePool::~AutoreleasePool()
{
    clear();
    auto& stack = poolStack();
    // Removes by identity, so pools need not be destroyed in strict reverse order.
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

// Takes over a reference without retaining; an object added twice is released twice.
void AutoreleasePool::addObject(Ref* object) { m_objects.push_back(object); }

void AutoreleasePool::clear()
{
    while (!m_objects.empty()) {
        std::vector<Ref*> batch;
        // Releasing can add objects to this pool, which would invalidate a loop over m_objects
        // itself.
        batch.swap(m_objects);
        for (Ref* object : batch)
            object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

AutoreleasePool& AutoreleasePool::root()
{
    // Never destroyed: objects may be autoreleased during static destruction.
    static AutoreleasePool* pool = new AutoreleasePool(RootTag{});
    return *pool;
}

AutoreleasePool& AutoreleasePool::current()
{
    // Makes sure the stack is never empty before back().
    root();
    return *poolStack().back();
}

} // namespace engine
