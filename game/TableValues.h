#pragma once

#include "framework/QMData.h"

#include <algorithm>
#include <cstdint>
#include <string>

// Reading the deck and category tables: a missing or mistyped value reads as
// null, 0 or "" so that a damaged table gives fewer words, never a crash.
namespace tables {

inline const QMData* element(const QMData* array, int index) { return array ? (*array)[index] : nullptr; }

inline const QMData* member(const QMData* dict, const char* key)
{
    if (!dict || dict->m_type != QMDataTypeDict)
        return nullptr;
    return (*dict)[std::string(key)];
}

inline int number(const QMData* value) { return value && value->m_type == QMDataTypeNumber ? value->m_int : 0; }

inline const char* text(const QMData* value) { return value ? value->asString() : ""; }

inline int count(const QMData* array) { return array && array->m_type == QMDataTypeArray ? array->size() : 0; }

// Weights below zero would turn the shares upside down; they count as 0.
inline std::int64_t weightOf(const QMData* pair) { return std::max(0, number(element(pair, 1))); }

inline std::int64_t weightTotal(const QMData* deck)
{
    const QMData* categories = member(deck, "category");
    std::int64_t total = 0;
    for (int i = 0; i < count(categories); ++i)
        total += weightOf(element(categories, i));
    return total;
}

} // namespace tables
