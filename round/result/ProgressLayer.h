#pragma once

#include "engine/scene/Layer.h"
#include "engine/widgets/Scale9Sprite.h"

#include <functional>

namespace engine {
class LabelAtlas;
class LayerColor;
class ProgressTimer;
class Sprite;
}
class ProgressLayerDelegate;

// The upload progress popup: a percentage and a bar over a dimmed screen;
// its close button cancels. It swallows every touch while open.
class ProgressLayer : public engine::Layer {
public:
    [[nodiscard]] static ProgressLayer* create();
    [[nodiscard]] bool init() override;
    void onEnter() override;
    bool touchBegan(engine::Touch*) override { return true; }

    // Not owned.
    virtual ProgressLayerDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(ProgressLayerDelegate* delegate) { m_delegate = delegate; }

    void setPercentage(int percent);
    void showIn(std::function<void()> completion);
    // The owner removes the popup in the completion.
    void showOut(std::function<void()> completion);
    void onBtnClose(engine::Ref* sender);
    void onUploadCancel() {}

    engine::ProgressTimer* getBar() const { return m_bar; }
    engine::LabelAtlas* getLabel() const { return m_label; }
    engine::Node* getPanel() const { return m_panel; }

private:
    ProgressLayer() = default;

    engine::LayerColor* m_dim = nullptr;
    engine::Scale9Sprite* m_panel = nullptr;
    engine::Sprite* m_barBackground = nullptr;
    engine::ProgressTimer* m_bar = nullptr;
    engine::LabelAtlas* m_label = nullptr;
    ProgressLayerDelegate* m_delegate = nullptr;
};
