/*
 * Declares a popup prompt that its owner shows and hides and that answers through one replaceable
 * callback.
 */
#pragma once

#include "engine/scene/Layer.h"
#include "engine/widgets/Control.h"

#include <functional>

namespace engine {
class LayerColor;
class Scale9Sprite;
}

// The prompt before a video advertisement; "next" lets it run.
class AdVideoLayer : public engine::Layer {
public:
    // Not the engine::Control::EventType that onClick receives; this is the type handed to the
    // event function.
    enum EventType : int { Next = 1 };
    using EventFunction = std::function<void(engine::Ref* sender, EventType event)>;
    static constexpr int kNextTag = 0;

    [[nodiscard]] static AdVideoLayer* create();
    [[nodiscard]] bool init() override;

    // Replaces the earlier function; an empty one is allowed, as onClick tests it before calling.
    void setEventFunction(EventFunction function) { m_event = std::move(function); }
    void showIn(std::function<void()> completion);
    void showOut(std::function<void()> completion);
    void onClick(engine::Ref* sender, engine::Control::EventType event);

    engine::Node* getContentNode() const { return m_content; }

private:
    AdVideoLayer() = default;

    engine::LayerColor* m_veil = nullptr;
    engine::Node* m_content = nullptr;
    engine::Scale9Sprite* m_background = nullptr;
    EventFunction m_event;
};
