/*
 * Maps text or integer keys to retained objects and remembers their order. Entries live in a list,
 * and m_index finds them by a text form of the key, so both key kinds share the same set, find and
 * remove code. The kind is chosen by an insertion into an empty dictionary, and lookups or
 * removals with the other kind do nothing. An entry owns one reference to its object, released
 * when it is replaced or removed.
 */
#include "engine/base/Dictionary.h"

#include "engine/base/Array.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"

namespace engine {

Dictionary* Dictionary::create()
{
    auto* dictionary = new Dictionary();
    dictionary->autorelease();
    return dictionary;
}

Dictionary* Dictionary::createWithDictionary(const Dictionary* other)
{
    Dictionary* dictionary = create();
    if (other) {
        // The objects are shared, not copied, and keep the order of the source.
        for (const Entry& entry : *other) {
            if (other->m_intKeys)
                dictionary->setObject(entry.object, entry.intKey);
            else
                dictionary->setObject(entry.object, entry.key);
        }
    }
    return dictionary;
}

Dictionary::~Dictionary() { removeAllObjects(); }

// Decimal text, so 7 becomes "7". A text key "7" would look the same in the index, which is why
// the public calls check m_intKeys first.
std::string Dictionary::intIndex(std::intptr_t key) { return std::to_string(key); }

void Dictionary::set(Entry entry, const std::string& indexKey)
{
    if (!entry.object)
        return;
    auto found = m_index.find(indexKey);
    if (found != m_index.end()) {
        // Storing the same object again changes nothing, not even its place in the order.
        if (found->second->object == entry.object)
            return;
        // Retained before the old object is released, because the old one may hold the last
        // reference to the new one.
        entry.object->retain();
        Ref* old = found->second->object;
        // The list entry goes first, as it is reached through the index entry erased next. A
        // replaced key moves to the end: with a and b stored, setting a anew gives b, a.
        m_entries.erase(found->second);
        m_index.erase(found);
        old->release();
    } else {
        entry.object->retain();
    }
    // The entry is moved away here, so the index key comes in as a separate string that is still
    // usable below.
    m_entries.push_back(std::move(entry));
    // The index stores list iterators, which relies on them staying valid while other entries come
    // and go.
    m_index[indexKey] = std::prev(m_entries.end());
}

void Dictionary::setObject(Ref* object, const std::string& key)
{
    if (m_entries.empty())
        m_intKeys = false;
    Entry entry;
    entry.key = key;
    entry.object = object;
    set(std::move(entry), key);
}

void Dictionary::setObject(Ref* object, std::intptr_t key)
{
    if (m_entries.empty())
        m_intKeys = true;
    Entry entry;
    entry.intKey = key;
    entry.key = intIndex(key);
    entry.object = object;
    set(std::move(entry), intIndex(key));
}

Ref* Dictionary::find(const std::string& indexKey) const
{
    auto found = m_index.find(indexKey);
    return found == m_index.end() ? nullptr : found->second->object;
}

Ref* Dictionary::objectForKey(const std::string& key) const { return m_intKeys ? nullptr : find(key); }
Ref* Dictionary::objectForKey(std::intptr_t key) const { return m_intKeys ? find(intIndex(key)) : nullptr; }

void Dictionary::remove(const std::string& indexKey)
{
    auto found = m_index.find(indexKey);
    if (found == m_index.end())
        return;
    Ref* old = found->second->object;
    // Both records are gone before the release, so code run by the object's destructor no longer
    // finds it here.
    m_entries.erase(found->second);
    m_index.erase(found);
    old->release();
}

void Dictionary::removeObjectForKey(const std::string& key) { if (!m_intKeys) remove(key); }
void Dictionary::removeObjectForKey(std::intptr_t key) { if (m_intKeys) remove(intIndex(key)); }

void Dictionary::removeAllObjects()
{
    List entries;
    // The entries are moved aside and the index cleared before any release, so a destructor that
    // calls back sees a consistent, empty dictionary.
    entries.swap(m_entries);
    m_index.clear();
    for (Entry& entry : entries)
        entry.object->release();
}

Array* Dictionary::allKeys() const
{
    // An empty dictionary gives null, not an empty array, so callers must check before looping.
    if (m_entries.empty())
        return nullptr;
    Array* keys = Array::createWithCapacity(m_entries.size());
    for (const Entry& entry : m_entries) {
        if (m_intKeys)
            keys->addObject(Integer::create(static_cast<int>(entry.intKey)));
        else
            keys->addObject(String::create(entry.key));
    }
    return keys;
}

// Compares pointers and collects every key holding the object, in order. The array is created at
// the first match, so no match gives null.
Array* Dictionary::allKeysForObject(const Ref* object) const
{
    Array* keys = nullptr;
    for (const Entry& entry : m_entries) {
        if (entry.object != object)
            continue;
        if (!keys)
            keys = Array::create();
        if (m_intKeys)
            keys->addObject(Integer::create(static_cast<int>(entry.intKey)));
        else
            keys->addObject(String::create(entry.key));
    }
    return keys;
}

Ref* Dictionary::copy() const
{
    auto* dictionary = new Dictionary();
    for (const Entry& entry : m_entries) {
        // Values that cannot copy themselves return null and are shared with the original instead.
        Ref* value = entry.object->copy();
        if (m_intKeys)
            dictionary->setObject(value ? value : entry.object, entry.intKey);
        else
            dictionary->setObject(value ? value : entry.object, entry.key);
        // setObject took its own reference, so the one that came with the copy is given up;
        // otherwise the value would leak.
        if (value)
            value->release();
    }
    // Not autoreleased, unlike the results of the create functions: the caller must release it.
    return dictionary;
}

} // namespace engine
