#pragma once

#include "engine/scene/Layer.h"
#include "engine/widgets/Control.h"

#include <functional>

namespace engine {
class LayerColor;
}

// The upload agreement shown before a video goes to the video site: the
// agreement picture with share and cancel, reported to one event function.
// The owner closes it with showOut.
class ShareYoukuLayer : public engine::Layer {
public:
    enum class EventType { CANCEL = 0, SHARE = 1 };
    using EventFunction = std::function<void(engine::Ref* sender, EventType event)>;
    static constexpr int kShareTag = 0;
    static constexpr int kCancelTag = 1;

    [[nodiscard]] static ShareYoukuLayer* create();
    [[nodiscard]] bool init() override;

    void setEventFunction(EventFunction function) { m_event = std::move(function); }
    void showIn(std::function<void()> then);
    void showOut(std::function<void()> then);

    engine::Node* getContainer() const { return m_container; }
    engine::LayerColor* getColorLayer() const { return m_colorLayer; }

    // Swallows every touch its buttons do not take.
    bool touchBegan(engine::Touch* touch) override;

private:
    void onButton(engine::Ref* sender, engine::Control::EventType event);

    engine::LayerColor* m_colorLayer = nullptr;
    engine::Node* m_container = nullptr;
    EventFunction m_event;
};
