#pragma once

#include "framework/QMVideoAd.h"

// The other ad network's video ads: none on this platform.
class QMVideoAdYoumi : public QMVideoAd {
public:
    static QMVideoAdYoumi* shared();

    [[nodiscard]] bool init() override { return QMVideoAd::init(); }
    void checkAdAvailable() override {}
    void showAd() override {}
    void setID(const char* /*id*/, const char* /*key*/) {}
    bool isEnable() const { return false; }
};
