/*
 * Counts references per object, deleting it when the last one goes, and keeps a process-wide tally
 * of live objects.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

#include <atomic>
#include <cassert>

namespace engine {

namespace {
// Atomic, unlike the count in each object, so creation and destruction on several threads still
// add up.
std::atomic<long> g_liveObjects{0};
}

Ref::Ref() { ++g_liveObjects; }

Ref::~Ref() { --g_liveObjects; }

void Ref::retain()
{
    assert(m_referenceCount > 0 && "retain of a released object");
    ++m_referenceCount;
}

void Ref::release()
{
    assert(m_referenceCount > 0 && "release of a released object");
    if (--m_referenceCount == 0)
        delete this;
}

Ref* Ref::autorelease()
{
    AutoreleasePool::current().addObject(this);
    return this;
}

long Ref::liveObjects() { return g_liveObjects.load(); }

} // namespace engine
