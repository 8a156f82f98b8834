#pragma once

#include "engine/base/Ref.h"

// The per-frame pump: runs what worker threads queued for the rendering
// thread through utils::MainThreadScheduler.
class SceneManager : public engine::Ref {
public:
    static SceneManager* getInstance();
    static void destoryInstance();

    void update(float dt);

private:
    SceneManager() = default;
};
