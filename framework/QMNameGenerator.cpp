/*
 * Loads surname and given-name lists from one JSON dictionary and joins a random pick from each.
 * The list pointers point into the tree held by m_nameFile, so they are cleared before that tree
 * is released or replaced.
 */
#include "framework/QMNameGenerator.h"

#include "framework/QMData.h"
#include "framework/QMFunctions.h"

#include <cstdlib>
#include <ctime>

namespace {

const QMData* nameList(const QMData* file, const char* key)
{
    const QMData* list = (*file)[key];
    return list && list->m_type == QMDataTypeArray && list->size() > 0 ? list : nullptr;
}

const char* pick(const QMData* list)
{
    // lrand48 is never negative, so the remainder is a valid index: 12 with 5 names gives 2. The
    // list must not be empty, which nameList ensures.
    const QMData* name = (*list)[static_cast<int>(lrand48() % list->size())];
    return name ? name->asString() : "";
}

} // namespace

QMNameGenerator::QMNameGenerator() = default;

QMNameGenerator::~QMNameGenerator() = default;

void QMNameGenerator::init()
{
    m_surnames = nullptr;
    m_male = nullptr;
    m_female = nullptr;
}

bool QMNameGenerator::loadNameFile(const char* path)
{
    init();
    m_nameFile.reset();
    srand48(static_cast<long>(std::time(nullptr)));
    m_nameFile = engine::RefPtr<QMData>::adopt(path ? QMDataLoadFromFile(path) : nullptr);
    if (!m_nameFile || m_nameFile->m_type != QMDataTypeDict)
        return false;
    const QMData* file = m_nameFile;
    m_surnames = nameList(file, "surnames");
    m_male = nameList(file, "male");
    m_female = nameList(file, "female");
    if (m_surnames && m_male && m_female)
        return true;
    init();
    return false;
}

const char* QMNameGenerator::generateName(int gender) const
{
    const QMData* given = gender ? m_female : m_male;
    // No modulo by an empty list.
    if (!m_surnames || !given)
        return "";
    // Drawn in its own statement because C++ leaves the order of argument evaluation open; the
    // surname thus takes the first random number.
    const char* surname = pick(m_surnames);
    return QMStringFromFormat("%s%s", surname, pick(given));
}
