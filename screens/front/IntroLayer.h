#pragma once

#include "screens/front/GameStoryFinishDelegate.h"

#include "engine/scene/Layer.h"

namespace engine {
class Ref;
class Scene;
}
class StoryLayer;

// The very first launch's intro: the comic story with a skip label. It marks
// the game as launched as soon as it opens, so a player who quits during the
// story sees the cover next time.
class IntroLayer : public engine::Layer, public GameStoryFinishDelegate {
public:
    static constexpr const char* kHasLaunchedKey = "hasLaunched";

    static engine::Scene* scene();
    [[nodiscard]] static IntroLayer* create();

    [[nodiscard]] bool init() override;
    void onEnter() override;

    static bool isFirstLaunching();
    static void saveFirstLaunching();

    void onSkip(engine::Ref* sender);
    void onFinishToMainScene() override;
    void transToMainScene();

    StoryLayer* getStoryLayer() const { return m_storyLayer; }

private:
    StoryLayer* m_storyLayer = nullptr; // a child
};
