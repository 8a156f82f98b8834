#pragma once

#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
}

// The first scene of every launch: the store channel's splash, a cross-fade
// to the game's own splash, then a fade through black to the intro story
// (very first launch) or the cover. No buttons, no touches.
class AndroidLaunchScene : public engine::Scene {
public:
    [[nodiscard]] static AndroidLaunchScene* create();

    [[nodiscard]] bool init() override;
    void onEnterTransitionDidFinish() override;

    void showSecondSplash(float dt);
    void transToMainScene();
    void transToScene(float dt);

private:
    engine::Sprite* m_channelSplash = nullptr; // children of the scene
    engine::Sprite* m_secondSplash = nullptr;
};
