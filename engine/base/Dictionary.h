#pragma once

#include "engine/base/Ref.h"

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

namespace engine {

class Array;

// Map from text keys (or integer keys) to objects, in insertion order. A
// dictionary uses one kind of key for its whole life. Setting a different
// object under an existing key moves the key to the end.
class Dictionary : public Ref {
public:
    struct Entry {
        std::string key;
        std::intptr_t intKey = 0;
        Ref* object = nullptr;
    };

    [[nodiscard]] static Dictionary* create();
    [[nodiscard]] static Dictionary* createWithDictionary(const Dictionary* other);

    Dictionary() = default;
    ~Dictionary() override;

    std::size_t count() const { return m_entries.size(); }
    bool usesIntKeys() const { return m_intKeys; }

    void setObject(Ref* object, const std::string& key);
    void setObject(Ref* object, std::intptr_t key);
    Ref* objectForKey(const std::string& key) const;
    Ref* objectForKey(std::intptr_t key) const;
    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(std::intptr_t key);
    void removeAllObjects();

    // The keys in order (String or Integer objects), autoreleased; null when
    // the dictionary is empty.
    Array* allKeys() const;
    // Keys whose object is `object`; null when there are none.
    Array* allKeysForObject(const Ref* object) const;

    // Deep where values can copy themselves, shallow otherwise.
    Ref* copy() const override;

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    template <class T>
    T* at(const std::string& key) const { return dynamic_cast<T*>(objectForKey(key)); }

private:
    using List = std::list<Entry>;
    void set(Entry entry, const std::string& indexKey);
    void remove(const std::string& indexKey);
    Ref* find(const std::string& indexKey) const;
    static std::string intIndex(std::intptr_t key);

    List m_entries;
    std::unordered_map<std::string, List::iterator> m_index;
    bool m_intKeys = false;
};

} // namespace engine
