#pragma once

#include "framework/QMData.h"

// A variant made for a JSON object: tag 4 with a new empty dictionary.
class QMDict : public QMData {
public:
    QMDict();

    // Puts every entry of the other dictionary here, in its key order,
    // sharing the value objects; present keys take the other's value.
    void append(const QMData* other);
};
