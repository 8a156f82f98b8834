#pragma once

#include "framework/QMVideoAd.h"

// One ad network's video ads: none on this platform.
class QMVideoAdDM : public QMVideoAd {
public:
    static QMVideoAdDM* shared();

    [[nodiscard]] bool init() override { return QMVideoAd::init(); }
    void checkAdAvailable() override {}
    void showAd() override {}
    void setID(const char* /*id*/) {}
    void consumeAllPoints() {}
    bool isEnable() const { return false; }
};
