/*
 * Implements a list in which each slot holds one reference to its object, so an object added twice
 * is retained twice. Objects are retained on the way in and released on the way out, and null is
 * refused everywhere because the removal code releases without checking. Searches compare
 * pointers, not contents. The create functions return autoreleased arrays, while copy() returns
 * one the caller must release.
 */
#include "engine/base/Array.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

Array* Array::create()
{
    auto* array = new Array();
    array->autorelease();
    return array;
}

Array* Array::createWithCapacity(std::size_t capacity)
{
    Array* array = create();
    array->m_items.reserve(capacity);
    return array;
}

Array* Array::createWithArray(const Array* other)
{
    Array* array = create();
    if (other)
        array->addObjectsFromArray(other);
    return array;
}

Array::~Array() { removeAllObjects(); }

Ref* Array::objectAtIndex(std::size_t index) const
{
    // Out of range gives null, which can't be mistaken for an element because the list holds no
    // nulls.
    return index < m_items.size() ? m_items[index] : nullptr;
}

Ref* Array::randomObject() const
{
    if (m_items.empty())
        return nullptr;
    return m_items[static_cast<std::size_t>(std::rand()) % m_items.size()];
}

bool Array::containsObject(const Ref* object) const { return indexOfObject(object) != m_items.size(); }

std::size_t Array::indexOfObject(const Ref* object) const
{
    auto it = std::find(m_items.begin(), m_items.end(), object);
    // When nothing is found, the distance to end() equals the size, which is the "absent" value
    // containsObject tests for.
    return static_cast<std::size_t>(it - m_items.begin());
}

void Array::addObject(Ref* object)
{
    if (!object)
        return;
    object->retain();
    m_items.push_back(object);
}

void Array::addObjectsFromArray(const Array* other)
{
    if (!other)
        return;
    std::vector<Ref*> items = other->m_items; // other may be this
    for (Ref* object : items)
        addObject(object);
}

void Array::insertObject(Ref* object, std::size_t index)
{
    if (!object)
        return;
    object->retain();
    // An index past the end is clamped, so inserting at 10 into three elements appends at 3.
    index = std::min(index, m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), object);
}

void Array::replaceObjectAtIndex(std::size_t index, Ref* object)
{
    if (!object || index >= m_items.size())
        return;
    assignRetained(m_items[index], object);
}

void Array::removeObject(Ref* object)
{
    auto it = std::find(m_items.begin(), m_items.end(), object);
    if (it == m_items.end())
        return;
    // The slot goes before the reference: release() may destroy the object, and code run by that
    // must not find it still in the list. The other removals keep the same order.
    m_items.erase(it);
    object->release();
}

void Array::removeObjectAtIndex(std::size_t index)
{
    if (index >= m_items.size())
        return;
    Ref* object = m_items[index];
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    object->release();
}

void Array::removeLastObject()
{
    // Without this test, size() - 1 would wrap round to a huge index on an empty list.
    if (!m_items.empty())
        removeObjectAtIndex(m_items.size() - 1);
}

void Array::removeAllObjects()
{
    std::vector<Ref*> items;
    // The list is emptied before anything is released, so destructors that reach this array see it
    // empty and cannot disturb the loop.
    items.swap(m_items);
    for (Ref* object : items)
        object->release();
}

void Array::exchangeObjectAtIndex(std::size_t a, std::size_t b)
{
    if (a < m_items.size() && b < m_items.size())
        std::swap(m_items[a], m_items[b]);
}

void Array::reverseObjects() { std::reverse(m_items.begin(), m_items.end()); }

Ref* Array::copy() const
{
    auto* array = new Array();
    array->m_items.reserve(m_items.size());
    for (Ref* object : m_items) {
        // copy() gives a reference of its own, which the new array simply keeps. Null means the
        // element cannot copy itself; the original is then shared and needs a retain.
        Ref* element = object->copy();
        if (!element) {
            element = object;
            element->retain();
        }
        array->m_items.push_back(element);
    }
    return array;
}

} // namespace engine
