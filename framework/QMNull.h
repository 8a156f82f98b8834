#pragma once

#include "framework/QMData.h"

// A variant made for a JSON null.
class QMNull : public QMData {
public:
    QMNull() = default;
};
