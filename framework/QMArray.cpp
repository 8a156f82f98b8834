/*
 * Starts the variant as an empty array that it owns.
 */
#include "framework/QMArray.h"

QMArray::QMArray()
{
    m_type = QMDataTypeArray;
    m_array = engine::RefPtr<engine::Array>::adopt(new engine::Array());
}
