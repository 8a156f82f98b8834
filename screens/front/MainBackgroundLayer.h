#pragma once

#include "engine/scene/Layer.h"

#include <array>
#include <functional>

namespace engine {
class Scale9Sprite;
class Sprite;
}

// The animated night backdrop behind the cover and the main screen: sky,
// cloud band, a turning glow, three bobbing ghosts that fade in, houses and
// land.
class MainBackgroundLayer : public engine::Layer {
public:
    [[nodiscard]] static MainBackgroundLayer* create();

    [[nodiscard]] bool init() override;
    void onEnter() override;

    // The ghosts fade in; the completion runs when the last has.
    void showIn(std::function<void()> completion);
    // Does nothing, and never calls the completion.
    void showOut(std::function<void()> completion);

    // In the order ghost 3, ghost 1, ghost 2 (the order they are added).
    const std::array<engine::Sprite*, 3>& getGhosts() const { return m_ghosts; }

private:
    engine::Scale9Sprite* m_sky = nullptr; // children
    std::array<engine::Sprite*, 3> m_ghosts{};
    engine::Sprite* m_houses = nullptr;
    engine::Sprite* m_land = nullptr;
    engine::Size m_winSize;
    float m_height5 = 0; // 0.05 of the window height
};
