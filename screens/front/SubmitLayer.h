#pragma once

#include "engine/scene/Layer.h"
#include "engine/widgets/Control.h"

namespace engine {
class ControlButton;
class Ref;
}
class SubmitLayerDelegate;

// The submit-words panel: how to send in words, and a back button reported
// to the listener.
class SubmitLayer : public engine::Layer {
public:
    [[nodiscard]] static SubmitLayer* create();

    [[nodiscard]] bool init() override;

    virtual SubmitLayerDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(SubmitLayerDelegate* delegate) { m_delegate = delegate; }

    void onClickBtn(engine::Ref* sender);

    engine::ControlButton* getBackButton() const { return m_backButton; }

private:
    void onBackButton(engine::Ref* sender, engine::Control::EventType event);

    SubmitLayerDelegate* m_delegate = nullptr;
    engine::ControlButton* m_backButton = nullptr; // a child
};
