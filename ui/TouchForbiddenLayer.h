#pragma once

#include "engine/scene/Layer.h"

class TouchForbiddenLayerDelegate;

// A bare full-screen layer under a popup that swallows every touch of a
// priority above -128 and reports it to one listener.
class TouchForbiddenLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -128;

    [[nodiscard]] static TouchForbiddenLayer* create();
    [[nodiscard]] bool init() override;

    // Not owned.
    void setDelegate(TouchForbiddenLayerDelegate* delegate) { m_delegate = delegate; }
    TouchForbiddenLayerDelegate* getDelegate() const { return m_delegate; }

    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

private:
    TouchForbiddenLayerDelegate* m_delegate = nullptr;
};
