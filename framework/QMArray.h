#pragma once

#include "framework/QMData.h"

// A variant made for a JSON array: tag 3 with a new empty array.
class QMArray : public QMData {
public:
    QMArray();
};
