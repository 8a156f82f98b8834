#pragma once

#include <cstddef>
#include <utility>

namespace engine {

// Reference-counted base of every engine object. A new object starts with one
// reference owned by its creator; autorelease hands that reference to the
// current pool, which drops it when the frame ends.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return m_referenceCount; }

    // A new object (one reference, owned by the caller) equal to this one,
    // or null for objects that cannot be copied.
    virtual Ref* copy() const { return nullptr; }

    // Objects alive in the process; tests use it to find leaks.
    static long liveObjects();

protected:
    Ref();

private:
    unsigned m_referenceCount = 1;
};

// Builds T, calls its init with the arguments and autoreleases it; null when
// init fails. The usual body of a create() factory.
template <class T, class... Args>
[[nodiscard]] T* createAutoreleased(Args&&... args)
{
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// Replaces a retained pointer: retains the new value first, so assigning an
// object to the slot that already holds it is safe.
template <class T>
void assignRetained(T*& slot, T* value)
{
    if (value)
        value->retain();
    T* old = slot;
    slot = value;
    if (old)
        old->release();
}

// Owning handle: holds one reference for as long as it lives, so members
// need no release() in destructors. Converts to T* so it reads like the raw
// pointer it replaces; adopt() takes over a reference the caller already owns
// (from new or copy()) instead of adding one.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : m_object(object) { if (m_object) m_object->retain(); }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~RefPtr() { if (m_object) m_object->release(); }

    static RefPtr adopt(T* object)
    {
        RefPtr owner;
        owner.m_object = object;
        return owner;
    }

    RefPtr& operator=(const RefPtr& other) { assignRetained(m_object, other.m_object); return *this; }
    RefPtr& operator=(RefPtr&& other) noexcept
    {
        if (this != &other) {
            // Release after the move: the old object's destructor may reach this slot.
            T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* object) { assignRetained(m_object, object); return *this; }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    operator T*() const { return m_object; }
    void reset()
    {
        if (T* old = std::exchange(m_object, nullptr))
            old->release();
    }

private:
    T* m_object = nullptr;
};

} // namespace engine

// Declares `static T* create()` calling the virtual init().
#define ENGINE_CREATE_FUNC(T) \
    [[nodiscard]] static T* create() { return ::engine::createAutoreleased<T>(); }
