#pragma once

#include "engine/scene/TransitionScene.h"

namespace engine {

class RenderTextureNode;

// The incoming scene fades in over the outgoing one. Each scene is drawn
// whole into a picture of the window first, so overlapping parts of a scene
// do not show through each other while it is half transparent.
class TransitionCrossFade : public TransitionScene {
public:
    [[nodiscard]] static TransitionCrossFade* create(float duration, Scene* scene);

    ~TransitionCrossFade() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw() override;

private:
    RefPtr<RenderTextureNode> m_outPicture;
    RefPtr<RenderTextureNode> m_inPicture;
    float m_elapsed = 0;
};

} // namespace engine
