#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/LayerColor.h"
#include "engine/widgets/Control.h"

#include <vector>

namespace engine {
class Action;
class ControlButton;
class Sprite;
}
class LoopingMenu;
class MoreVideoLayerDelegate;
class VideoNode;

// A board that drops in on a swinging rope with a carousel of the
// recommended videos. A tap on a tile reports its video; a tap below the
// board or on the rope closes the panel.
class MoreVideoLayer : public engine::LayerColor {
public:
    static constexpr int kTileTag = 10000;
    static constexpr int kFreshPlayerState = 2;
    static constexpr float kFreshPlayerWait = 4.5f;

    [[nodiscard]] static MoreVideoLayer* create();

    ~MoreVideoLayer() override;
    [[nodiscard]] bool init() override;

    virtual MoreVideoLayerDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(MoreVideoLayerDelegate* delegate) { m_delegate = delegate; }

    void onVideoPlayDown(engine::Ref* tile);
    void onExitDown();
    void setVideoGrey(engine::Node* item, float* scale);
    bool touchBegan(engine::Touch* touch) override;

    LoopingMenu* getCarousel() const { return m_carousel; }
    const std::vector<VideoNode*>& getTiles() const { return m_tiles; }
    engine::ControlButton* getRope() const { return m_rope; }
    engine::Sprite* getBoard() const { return m_board; }
    float getBoardBottom() const { return m_boardBottom; }

private:
    void onBgDown();
    void onRope(engine::Ref* sender, engine::Control::EventType event);
    void restartAutoClose();

    engine::ControlButton* m_rope = nullptr;
    engine::Sprite* m_board = nullptr;
    LoopingMenu* m_carousel = nullptr;
    std::vector<VideoNode*> m_tiles; // in the carousel's items
    float m_boardBottom = 0;
    engine::RefPtr<engine::Action> m_autoClose; // fresh players only
    MoreVideoLayerDelegate* m_delegate = nullptr;
    bool m_closing = false;
};
