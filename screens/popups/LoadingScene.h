#pragma once

#include "engine/scene/Scene.h"

#include <functional>

namespace engine {
class LabelTTF;
class Sprite;
}

// An interim scene for scene changes that want a clean cache: the sky with a
// "loading" text whose dots count up; it purges the engine's caches and runs
// its completion 20 frames after its entry transition ended.
class LoadingScene : public engine::Scene {
public:
    static constexpr int kFramesBeforeCompletion = 20;

    // Null when the scene cannot be built.
    [[nodiscard]] static LoadingScene* create(std::function<void()> completion);

    [[nodiscard]] bool initWithCompletion(std::function<void()> completion);
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;

    engine::LabelTTF* getLabel() const { return m_label; }
    // The frame counter all loading scenes share; -1 when none is counting.
    static int sharedCounter();

private:
    std::function<void()> m_completion;
    engine::Sprite* m_background = nullptr; // a child
    engine::LabelTTF* m_label = nullptr;    // a child
};
