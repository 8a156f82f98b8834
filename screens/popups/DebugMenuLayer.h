#pragma once

#include "engine/scene/Layer.h"
#include "engine/widgets/Control.h"

namespace engine {
class ControlButton;
}

// A developer's layer: back to the main screen, 1500 pills, and a
// video-upload button that does nothing. No player reaches it.
class DebugMenuLayer : public engine::Layer {
public:
    enum Tag : int { kBackTag = 1, kUploadTag = 2, kPillsTag = 3 };
    static constexpr int kDebugPills = 1500;

    [[nodiscard]] static DebugMenuLayer* create();

    [[nodiscard]] bool init() override;
    void onEnter() override;
    void onClick(engine::Ref* sender, engine::Control::EventType event);

    engine::ControlButton* getBackButton() const { return m_backButton; }

private:
    engine::ControlButton* addTextButton(const char* title, int tag, const engine::Point& position);

    engine::ControlButton* m_backButton = nullptr; // a child
};
