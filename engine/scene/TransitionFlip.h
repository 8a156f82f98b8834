#pragma once

#include "engine/scene/TransitionScene.h"

namespace engine {

// The outgoing scene turns away through 90 degrees in the first half, then
// the incoming one turns in from the other side, by swinging each scene's
// camera; with zoom the scenes also shrink to half size on the way.
class TransitionFlip : public TransitionScene {
public:
    // The axis the scenes turn about; angular turns about a diagonal.
    enum class Axis { X, Y, Angular };

    [[nodiscard]] static TransitionFlip* create(float duration, Scene* scene, Axis axis, bool zoom = false);

    [[nodiscard]] bool initWithDuration(float duration, Scene* scene) override;
    [[nodiscard]] virtual bool initWithDuration(float duration, Scene* scene, Axis axis, bool zoom);

    void onEnter() override;
    void onExit() override;

    Axis getAxis() const { return m_axis; }
    bool isZoom() const { return m_zoom; }

private:
    Axis m_axis = Axis::Y;
    bool m_zoom = false;
};

} // namespace engine
