#pragma once

#include "engine/scene/Layer.h"
#include "engine/widgets/Control.h"

#include <functional>

namespace engine {
class ControlButton;
class LayerColor;
class Scale9Sprite;
}

// The game's QR code sliding down over a light veil; the owner closes it on
// the close event. It swallows the touches its close button does not take,
// so nothing under it reacts while it is shown.
class ShareQrCodeLayer : public engine::Layer {
public:
    enum EventType : int { Close = 0 };
    using EventFunction = std::function<void(engine::Ref* sender, EventType event)>;
    static constexpr int kCloseTag = 1;

    [[nodiscard]] static ShareQrCodeLayer* create();
    [[nodiscard]] bool init() override;
    bool touchBegan(engine::Touch*) override { return true; }

    void setEventFunction(EventFunction function) { m_event = std::move(function); }
    void showIn(std::function<void()> completion);
    void showOut(std::function<void()> completion);
    void onClick(engine::Ref* sender, engine::Control::EventType event);

    engine::Node* getContentNode() const { return m_content; }
    engine::LayerColor* getVeil() const { return m_veil; }
    engine::ControlButton* getCloseButton() const { return m_close; }

private:
    ShareQrCodeLayer() = default;

    engine::LayerColor* m_veil = nullptr;
    engine::Node* m_content = nullptr;
    engine::Scale9Sprite* m_background = nullptr;
    engine::ControlButton* m_close = nullptr;
    EventFunction m_event;
};
