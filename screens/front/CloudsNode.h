#pragma once

#include "ui/QMLayer.h"

#include <vector>

namespace engine {
class Sprite;
class SpriteBatchNode;
}

enum TQCloudDepth : int {
    TQCloudDepthFar = 0,
    TQCloudDepthNear = 1,
};

// A band of drifting clouds side by side, each bobbing forever once it has
// grown in. Frames from "res/texture/channels.png" (loaded by the screen).
class CloudsNode : public QMLayer {
public:
    static constexpr const char* kDefaultScaleKey = "default_scale";
    static constexpr const char* kDefaultActionKey = "default_action";

    [[nodiscard]] static CloudsNode* create(TQCloudDepth depth, float width);

    [[nodiscard]] virtual bool initWithDepth(TQCloudDepth depth, float width);

    // Every cloud to scale 0.
    void hide();
    void runAnimationShowIn(float delay);

    TQCloudDepth getDepth() const { return m_depth; }
    const std::vector<engine::Sprite*>& getClouds() const { return m_clouds; }

private:
    TQCloudDepth m_depth = TQCloudDepthFar;
    engine::SpriteBatchNode* m_batch = nullptr;
    std::vector<engine::Sprite*> m_clouds; // children of the batch
};
