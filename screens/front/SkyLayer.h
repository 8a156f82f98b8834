#pragma once

#include "ui/QMLayer.h"

#include <functional>
#include <vector>

namespace engine {
class ParallaxNode;
class Sprite;
}
class CloudsNode;
class StarsNode;

// A parallax night sky of a given width: a purple gradient, two bands of
// stars and lanterns and two bands of clouds, each moving at its own rate.
class SkyLayer : public QMLayer {
public:
    [[nodiscard]] static SkyLayer* create(float width);

    [[nodiscard]] virtual bool initWithWidth(float width);

    // The delay is not used.
    void runShowIn(float delay, std::function<void()> completion);
    void hide();
    void addToParallax(engine::Node* node, int z, const engine::Point& ratio, const engine::Point& offset);

    engine::Sprite* getGradient() const { return m_gradient; }
    const std::vector<StarsNode*>& getStarBands() const { return m_stars; }
    const std::vector<CloudsNode*>& getCloudBands() const { return m_clouds; }

private:
    engine::ParallaxNode* m_parallax = nullptr; // children
    engine::Sprite* m_gradient = nullptr;
    std::vector<StarsNode*> m_stars;
    std::vector<CloudsNode*> m_clouds;
};
