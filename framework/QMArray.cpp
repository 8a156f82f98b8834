#include "framework/QMArray.h"

QMArray::QMArray()
{
    m_type = QMDataTypeArray;
    m_array = new engine::Array();
}
