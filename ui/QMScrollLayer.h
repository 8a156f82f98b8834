#pragma once

#include "ui/QMClippingNode.h"

#include <cstdint>

namespace engine {
class Sprite;
}

// A one-direction scroll area: the container follows the finger within its
// limits, the touch is taken from the widgets inside once the finger has
// moved more than 20 points, a fast swipe glides on, and an optional scroll
// bar fades in while touched.
class QMScrollLayer : public QMClippingNode {
public:
    static constexpr int kContainerZ = 1023;
    static constexpr int kBarZ = 1024;
    // Points from the start before the widgets inside lose the touch.
    static constexpr float kClaimDistance = 20;
    // Points per second above which a release is a swipe.
    static constexpr float kSwipeSpeed = 500;

    // scrollBar may be null.
    static QMScrollLayer* horizontalScrollLayerWithSize(const engine::Size& size, int priority,
                                                        engine::Sprite* scrollBar, bool fromStart, bool barAtBottom);
    // Always aligned to the start edge.
    static QMScrollLayer* verticalScrollLayerWithSize(const engine::Size& size, int priority,
                                                      engine::Sprite* scrollBar, bool barAtLeft);

    virtual void _onSwipe(float speed);
    virtual void _onScrollFinished() {}

    // The bar's length becomes view length * view length / content length.
    void calculateScrollBar();

    engine::Node* getContainer() const { return m_container; }
    engine::Sprite* getScrollBar() const { return m_scrollBar; }
    bool isHorizontal() const { return m_horizontal; }
    // The container's position limits along the axis.
    float minPosition() const;
    float maxPosition() const;

    void onEnter() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

protected:
    [[nodiscard]] bool initScrollLayer(const engine::Size& size, int priority, engine::Sprite* scrollBar, bool horizontal,
                         bool fromStart, bool barAtEdge);
    float axisOf(const engine::Point& point) const { return m_horizontal ? point.x : point.y; }
    float viewLength() const { return m_horizontal ? m_contentSize.width : m_contentSize.height; }
    float containerLength() const;
    void setContainerAxis(float position);
    void placeBar(float position);

    engine::Node* m_container = nullptr;     // a child
    engine::Sprite* m_scrollBar = nullptr;   // a child
    bool m_horizontal = false;
    bool m_fromStart = true;
    engine::Point m_touchStartWorld;
    engine::Point m_touchStartGL;
    engine::Point m_containerStart;
    std::uint32_t m_touchTime = 0;
};
