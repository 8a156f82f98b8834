#pragma once

#include "engine/base/Ref.h"

#include <vector>

namespace engine {

// Ordered list holding one reference to each element.
class Array : public Ref {
public:
    [[nodiscard]] static Array* create();
    [[nodiscard]] static Array* createWithCapacity(std::size_t capacity);
    // Shallow: the new array retains the same elements.
    [[nodiscard]] static Array* createWithArray(const Array* other);

    Array() = default;
    ~Array() override;

    std::size_t count() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    Ref* objectAtIndex(std::size_t index) const;
    Ref* lastObject() const { return m_items.empty() ? nullptr : m_items.back(); }
    Ref* randomObject() const;
    bool containsObject(const Ref* object) const;
    // count() when absent.
    std::size_t indexOfObject(const Ref* object) const;

    void addObject(Ref* object);
    void addObjectsFromArray(const Array* other);
    void insertObject(Ref* object, std::size_t index);
    void replaceObjectAtIndex(std::size_t index, Ref* object);
    // Removes the first occurrence.
    void removeObject(Ref* object);
    void removeObjectAtIndex(std::size_t index);
    void removeLastObject();
    void removeAllObjects();
    void exchangeObjectAtIndex(std::size_t a, std::size_t b);
    void reverseObjects();

    // Deep where elements can copy themselves, shallow otherwise.
    Ref* copy() const override;

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    const std::vector<Ref*>& data() const { return m_items; }

    template <class T>
    T* at(std::size_t index) const { return dynamic_cast<T*>(objectAtIndex(index)); }

private:
    std::vector<Ref*> m_items;
};

} // namespace engine
