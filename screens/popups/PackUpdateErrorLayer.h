/*
 * Declares a two-choice popup that its host shows, hides and listens to through a single callback.
 * The host sets the callback, calls showIn, and on an event decides itself whether to call
 * showOut.
 */
#pragma once

#include "screens/main/MainMenuPopup.h"

#include "engine/scene/Layer.h"

#include <functional>

namespace engine {
class LabelTTF;
class LayerColor;
class Menu;
}

// A failed deck download: retry later or retry.
class PackUpdateErrorLayer : public engine::Layer, public MainMenuPopup {
public:
    enum EventType : int { RetryLater = 0, Retry = 1 };
    using EventFunction = std::function<void(engine::Ref* sender, EventType event)>;
    // Tags are not event values: kRetryLaterTag is 1, but event 1 is Retry. onClick therefore maps
    // them one by one, and a cast would report the wrong choice.
    enum Tag : int { kRetryLaterTag = 1, kRetryTag = 2 };

    [[nodiscard]] static PackUpdateErrorLayer* create();

    [[nodiscard]] bool init() override;

    void setEventFunction(EventFunction function) { m_eventFunction = std::move(function); }
    void showIn(std::function<void()> completion) override;
    void showOut(std::function<void()> completion) override;
    void onClick(engine::Ref* sender);
    // The host passes touches here; the popup claims them.
    bool onTouchBegan(engine::Touch* touch) override;

    engine::Node* getContent() const { return m_content; }
    engine::Menu* getMenu() const { return m_menu; }

private:
    engine::LayerColor* m_dim = nullptr;
    engine::Node* m_content = nullptr;
    engine::Menu* m_menu = nullptr;
    EventFunction m_eventFunction;
};
