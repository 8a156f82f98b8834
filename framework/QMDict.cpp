/*
 * Gives a variant the dictionary tag and an empty container, and merges other dictionaries into it
 * entry by entry.
 */
#include "framework/QMDict.h"

QMDict::QMDict()
{
    m_type = QMDataTypeDict;
    m_dict = engine::RefPtr<engine::Dictionary>::adopt(new engine::Dictionary());
}

void QMDict::append(const QMData* other)
{
    if (!other || other == this || other->m_type != QMDataTypeDict || !other->m_dict || !m_dict)
        return;
    for (const engine::Dictionary::Entry& entry : *other->m_dict)
        m_dict->setObject(entry.object, entry.key);
}
