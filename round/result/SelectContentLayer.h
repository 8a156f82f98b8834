#pragma once

#include "engine/scene/Layer.h"

#include <functional>

namespace engine {
class LayerColor;
class Sprite;
}
class SelectContentLayerDelegate;

// Lets the player choose what to share: the rapport picture or the video.
// It swallows every touch; one outside the panel closes it.
class SelectContentLayer : public engine::Layer {
public:
    [[nodiscard]] static SelectContentLayer* create();
    [[nodiscard]] bool init() override;
    bool touchBegan(engine::Touch* touch) override;

    // Not owned.
    virtual SelectContentLayerDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(SelectContentLayerDelegate* delegate) { m_delegate = delegate; }

    void onShareImage(engine::Ref* sender);
    void onShareVideo(engine::Ref* sender);
    void callBackClose(engine::Ref* sender);
    void onShow() {}
    void onShowOut() {}
    void onSelectContent() {}

    engine::Sprite* getPanel() const { return m_panel; }

private:
    SelectContentLayer() = default;
    void shrinkThen(float scale, std::function<void()> then);

    engine::LayerColor* m_dim = nullptr;
    engine::Sprite* m_panel = nullptr;
    SelectContentLayerDelegate* m_delegate = nullptr;
    bool m_choosing = false;
};
