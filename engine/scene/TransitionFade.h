#pragma once

#include "engine/base/Color.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

class LayerColor;

// Fades the outgoing scene into a colour (black unless given) during the
// first half and out of it onto the incoming scene during the second.
class TransitionFade : public TransitionScene {
public:
    [[nodiscard]] static TransitionFade* create(float duration, Scene* scene);
    [[nodiscard]] static TransitionFade* create(float duration, Scene* scene, const Color3B& color);

    [[nodiscard]] bool initWithDuration(float duration, Scene* scene) override;
    [[nodiscard]] virtual bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    void onEnter() override;
    void update(float dt) override;

    LayerColor* getFadeLayer() const { return m_fadeLayer; }
    const Color3B& getFadeColor() const { return m_color; }

private:
    Color3B m_color = Color3B::BLACK;
    LayerColor* m_fadeLayer = nullptr; // a child
    float m_elapsed = 0;
    bool m_swapped = false;
};

} // namespace engine
