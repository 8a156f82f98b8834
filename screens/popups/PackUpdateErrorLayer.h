#pragma once

#include "engine/scene/Layer.h"

#include <functional>

namespace engine {
class LabelTTF;
class LayerColor;
class Menu;
}

// A failed deck download: retry later or retry.
class PackUpdateErrorLayer : public engine::Layer {
public:
    enum EventType : int { RetryLater = 0, Retry = 1 };
    using EventFunction = std::function<void(engine::Ref* sender, EventType event)>;
    enum Tag : int { kRetryLaterTag = 1, kRetryTag = 2 };

    static PackUpdateErrorLayer* create();

    bool init() override;

    void setEventFunction(EventFunction function) { m_eventFunction = std::move(function); }
    void showIn(std::function<void()> completion);
    void showOut(std::function<void()> completion);
    void onClick(engine::Ref* sender);
    // The host passes touches here; the popup claims them.
    virtual bool onTouchBegan(engine::Touch* touch);

    engine::Node* getContent() const { return m_content; }
    engine::Menu* getMenu() const { return m_menu; }

private:
    engine::LayerColor* m_dim = nullptr;
    engine::Node* m_content = nullptr;
    engine::Menu* m_menu = nullptr;
    EventFunction m_eventFunction;
};
