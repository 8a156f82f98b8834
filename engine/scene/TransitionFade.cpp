/*
 * Hides the change from one scene to the other behind a coloured layer. onEnter() adds the layer
 * as a child with zero opacity, and update() drives that opacity from elapsed time, swaps the
 * scenes at the midpoint and calls finish() at the end. The scenes are still drawn by the base
 * class.
 */
#include "engine/scene/TransitionFade.h"

#include "engine/scene/LayerColor.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

namespace {
// Frame deltas add up with rounding errors; a fade of n frames must end on
// its n-th frame.
constexpr float kTimeSlack = 1e-4f;
} // namespace

TransitionFade* TransitionFade::create(float duration, Scene* scene) { return create(duration, scene, Color3B::BLACK); }

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color)
{
    auto* transition = new TransitionFade();
    if (transition->initWithDuration(duration, scene, color)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene)
{
    return initWithDuration(duration, scene, Color3B::BLACK);
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color)
{
    if (!TransitionScene::initWithDuration(duration, scene))
        return false;
    m_color = color;
    return true;
}

void TransitionFade::onEnter()
{
    TransitionScene::onEnter();
    // The base draws the incoming scene on top by default, so it would cover the outgoing one if
    // left visible during the first half.
    m_inScene->setVisible(false);
    if (!m_fadeLayer) {
        m_fadeLayer = LayerColor::create(Color4B(m_color, 0));
        addChild(m_fadeLayer, INT_MAX);
    }
    m_elapsed = 0;
    m_swapped = false;
    scheduleUpdate();
}

void TransitionFade::update(float dt)
{
    m_elapsed += dt;
    float t = m_duration > 0 ? std::min(1.0f, (m_elapsed + kTimeSlack) / m_duration) : 1.0f;
    if (t < 0.5f) {
        m_fadeLayer->setOpacity(static_cast<std::uint8_t>(std::lround(255 * t * 2)));
        return;
    }
    // A long frame can jump from below 0.5 straight to 1. Testing the flag rather than an exact
    // time still makes the swap happen, and just once.
    if (!m_swapped) {
        m_swapped = true;
        hideOutShowIn();
    }
    // Falls as it rose: t = 0.2 and t = 0.8 both give 255 * 0.4 = 102.
    m_fadeLayer->setOpacity(static_cast<std::uint8_t>(std::lround(255 * (2 - 2 * t))));
    if (t >= 1.0f) {
        unscheduleUpdate();
        finish();
    }
}

} // namespace engine
