#pragma once

#include "screens/main/MainMenuPopup.h"

#include "engine/scene/Layer.h"
#include "engine/widgets/Control.h"

#include <functional>
#include <string>

namespace engine {
class ControlButton;
class LabelTTF;
class LayerColor;
class ProgressTimer;
}

// The download's, then the unpacking's progress: a text and a bar the host
// writes, and a close button that cancels the download while it runs. Until
// the first text or percentage arrives only the veil shows.
class DownloadProgesssLayer : public engine::Layer, public MainMenuPopup {
public:
    enum EventType : int { Close = 0 };
    using EventFunction = std::function<void(engine::Ref* sender, EventType event)>;
    static constexpr int kCloseTag = 1;

    [[nodiscard]] static DownloadProgesssLayer* create();

    [[nodiscard]] bool init() override;
    void update(float dt) override;

    void setEventFunction(EventFunction function) { m_eventFunction = std::move(function); }
    void setText(const std::string& text);
    void setPercent(float percent);
    float percent() const;
    void showCloseButton();
    void hideCloseButton();
    // The layer's and the close button's.
    void setTouchPriority(int priority) override;
    void showIn(std::function<void()> completion) override;
    void showOut(std::function<void()> completion) override;
    void onClick(engine::Ref* sender, engine::Control::EventType event);

    engine::Node* getContent() const { return m_content; }
    engine::LabelTTF* getTextLabel() const { return m_text; }
    engine::ControlButton* getCloseButton() const { return m_closeButton; }

private:
    engine::LayerColor* m_dim = nullptr;
    engine::Node* m_content = nullptr;
    engine::LabelTTF* m_text = nullptr;
    engine::ProgressTimer* m_bar = nullptr;
    engine::ControlButton* m_closeButton = nullptr;
    EventFunction m_eventFunction;
    bool m_notYetUpdated = true;
};
