#pragma once

namespace engine {
class Touch;
}

// Told about every touch a TouchForbiddenLayer swallows.
class TouchForbiddenLayerDelegate {
public:
    virtual ~TouchForbiddenLayerDelegate() = default;
    // The answer is ignored: the layer claims the touch anyway.
    virtual bool onTouchBegan(engine::Touch*) { return false; }
    virtual void onTouchMoved(engine::Touch*) {}
    virtual void onTouchEnded(engine::Touch*) {}
    virtual void onTouchCancelled(engine::Touch*) {}
};
