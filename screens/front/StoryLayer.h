#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

#include <array>

namespace engine {
class ClippingNode;
class LayerColor;
class Ref;
class Sprite;
class Touch;
}
class GameStoryFinishDelegate;

// The intro's five-panel comic, played as one chain of animations (each
// stage starts the next from its last action's completion). It swallows
// every touch so that nothing under it reacts; the skip label sits above it.
class StoryLayer : public engine::Layer {
public:
    static constexpr int kPanelCount = 5;

    [[nodiscard]] static StoryLayer* create();

    [[nodiscard]] bool init() override;
    void onEnter() override;

    void setDelegate(GameStoryFinishDelegate* delegate) { m_delegate = delegate; }
    GameStoryFinishDelegate* getDelegate() const { return m_delegate; }

    void startStory();
    void onSkip(engine::Ref* sender);

    void playStory1();
    void playStory2();
    void playStory3();
    void playChildStory();
    void playStory4();
    void playStory5();

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    // Panel i (1 to 5) and its clipping node; null outside.
    engine::Sprite* getPanel(int i) const;
    engine::ClippingNode* getPanelClip(int i) const;
    engine::Layer* getPageA() const { return m_pageA; }
    engine::Layer* getPageB() const { return m_pageB; }

private:
    // Builds panel i (1 to 5) inside its clipping node on the page.
    engine::Sprite* makePanel(int i, const engine::Point& anchor, const engine::Point& position, engine::Node* page);
    void revealPanel(int i);
    void changeStory3();
    void finishStory();

    GameStoryFinishDelegate* m_delegate = nullptr;

    // Everything below is a descendant of this layer.
    engine::Layer* m_pageA = nullptr;
    engine::Layer* m_pageB = nullptr;
    std::array<engine::Sprite*, kPanelCount> m_panels{};
    std::array<engine::ClippingNode*, kPanelCount> m_clips{};
    engine::LayerColor* m_cover2 = nullptr;
    engine::LayerColor* m_cover3 = nullptr;
    engine::LayerColor* m_dim5 = nullptr;

    engine::Sprite* m_s1Phone1 = nullptr; // s1_2
    engine::Sprite* m_s1Phone2 = nullptr; // s1_3
    engine::Sprite* m_s1Face = nullptr;   // s1_1
    engine::Sprite* m_mouth = nullptr;
    engine::Sprite* m_pill1 = nullptr;
    engine::Sprite* m_pill2 = nullptr;
    engine::Sprite* m_hand = nullptr;
    engine::Sprite* m_circle = nullptr;
    engine::Sprite* m_hero1 = nullptr;
    engine::Sprite* m_light = nullptr;
    engine::Sprite* m_ground1 = nullptr;
    engine::Sprite* m_cloud2 = nullptr;
    engine::Sprite* m_cloud1 = nullptr;
    engine::Sprite* m_sprite2 = nullptr;
    engine::Sprite* m_spface = nullptr;
    engine::Sprite* m_gunsmoke = nullptr;
    engine::Sprite* m_yellow = nullptr;
    engine::Sprite* m_drug4 = nullptr;

    // Kept for the touch that the layer swallows; nothing reads them yet.
    engine::Point m_touchStart;
    bool m_touchMoving = false;
};
