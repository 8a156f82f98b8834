#pragma once

#include "engine/scene/Layer.h"

#include <vector>

namespace engine {

class ScrollViewDelegate;

// A window of viewSize onto a larger container node that follows the finger,
// glides on after release, and springs back when pulled past its edges.
// Drawing is cut to the view rectangle with the scissor test. Touches come
// one at a time at priority 0 without swallowing, so widgets inside the
// container still get theirs.
class ScrollView : public Layer {
public:
    enum class Direction { None = -1, Horizontal = 0, Vertical = 1, Both = 2 };

    // Without a container an empty node is made.
    [[nodiscard]] static ScrollView* create();
    [[nodiscard]] static ScrollView* create(const Size& viewSize, Node* container = nullptr);

    ScrollView();
    ~ScrollView() override;
    [[nodiscard]] bool init() override;
    [[nodiscard]] virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    void registerWithTouchDispatcher() override;
    void onExit() override;
    void setTouchEnabled(bool enabled) override;

    // --- geometry ---
    // The view's size; it is also the node's content size.
    const Size& getViewSize() const { return m_viewSize; }
    virtual void setViewSize(const Size& size);
    void setContentSize(const Size& size) override;
    // The container's size, which bounds the scrolling.
    Size getContainerSize() const;
    virtual void setContainerSize(const Size& size);

    Node* getContainer() const { return m_container; }
    // Replaces the container (the old one is removed with clean-up).
    void setContainer(Node* container);

    Direction getDirection() const { return m_direction; }
    virtual void setDirection(Direction direction) { m_direction = direction; }

    bool isBounceable() const { return m_bounceable; }
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    bool isClippingToBounds() const { return m_clippingToBounds; }
    void setClippingToBounds(bool clipping) { m_clippingToBounds = clipping; }

    // --- offset ---
    // The container's position. Without bounce the offset is kept within
    // the limits.
    Point getContentOffset() const;
    void setContentOffset(const Point& offset, bool animated = false);
    void setContentOffsetInDuration(const Point& offset, float seconds);
    // The container's position when its top-right (max) or bottom-left (min)
    // corner meets the view's.
    Point maxContainerOffset() const;
    Point minContainerOffset() const;

    // --- zoom ---
    float getZoomScale() const;
    void setZoomScale(float scale);
    void setMinScale(float scale) { m_minScale = scale; }
    void setMaxScale(float scale) { m_maxScale = scale; }
    float getMinScale() const { return m_minScale; }
    float getMaxScale() const { return m_maxScale; }

    // The view in world points: the parents' scales apply.
    Rect getViewRect() const;
    // Whether the node's bounding box meets the view.
    bool isNodeVisible(Node* node) const;

    ScrollViewDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }

    bool isDragging() const { return m_dragging; }
    bool isTouchMoved() const { return m_touchMoved; }
    // Fingers the view follows now (at most two: two pinch to zoom).
    std::size_t getTouchCount() const { return m_touches.size(); }

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    void visit() override;

protected:
    // Called whenever the container moved or was zoomed; tells the delegate.
    virtual void scrolled();
    virtual void zoomed();
    // Back inside the limits, animated or at once.
    void relocateContainer(bool animated);
    // Where the container may rest, per axis.
    void restingRange(Point& low, Point& high) const;
    void removeTouch(Touch* touch);
    // Forgets the fingers (the dispatcher dropped our claims).
    void forgetTouches();

    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll();

    RefPtr<Node> m_container;
    Size m_viewSize;
    Direction m_direction = Direction::Both;
    bool m_bounceable = true;
    bool m_clippingToBounds = true;
    bool m_dragging = false;
    bool m_touchMoved = false;
    Point m_touchPoint;
    float m_touchLength = 0;
    Point m_scrollDistance;
    float m_minScale = 0.5f;
    float m_maxScale = 2.0f;
    std::vector<Touch*> m_touches; // claimed through the dispatcher, which retains them
    ScrollViewDelegate* m_delegate = nullptr;
};

} // namespace engine
