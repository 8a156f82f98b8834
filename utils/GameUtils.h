/*
 * A single shared object answers device questions; its constructor is private.
 */
#pragma once

#include "engine/base/Ref.h"

class GameUtils : public engine::Ref {
public:
    static GameUtils* sharedGameUtils();

    bool isLowPerformanceDevice() const { return false; }

private:
    GameUtils() = default;
};
