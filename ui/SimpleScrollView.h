#pragma once

#include "ui/QMClippingNode.h"

class SimpleScrollViewDelegate;

enum SScrollViewDirection {
    SScrollViewDirectionHorizontal = 0,
    SScrollViewDirectionVertical = 1,
    SScrollViewDirectionBoth = 2,
};

// A clipped window onto a larger container that follows the finger, glides
// on after release, resists and springs back past its limits, and can scroll
// to a point with an eased move.
class SimpleScrollView : public QMClippingNode {
public:
    // Below this length a glide or a spring-back has come to rest.
    static constexpr float kStopInches = 0.00625f;
    static constexpr float kGlideDecay = 0.95f;
    static constexpr float kOutsideDecay = 0.3f;
    static constexpr float kOutsideDrag = 0.2f;
    static constexpr float kSpringFactor = 0.3f;
    // The container's eased move to an offset.
    static constexpr int kOffsetMoveTag = 0x5c011;

    // 200 x 200 with an empty container.
    [[nodiscard]] static SimpleScrollView* create();
    // A null container makes an empty one.
    [[nodiscard]] static SimpleScrollView* create(const engine::Size& viewSize, engine::Node* container = nullptr);
    [[nodiscard]] bool init() override;
    [[nodiscard]] virtual bool initWithViewSize(const engine::Size& viewSize, engine::Node* container);

    virtual void setDirection(SScrollViewDirection direction) { m_direction = direction; }
    SScrollViewDirection getDirection() const { return m_direction; }

    // Not owned.
    void setDelegate(SimpleScrollViewDelegate* delegate) { m_delegate = delegate; }
    SimpleScrollViewDelegate* getDelegate() const { return m_delegate; }

    void setContainer(engine::Node* node);
    engine::Node* getContainer() const { return m_container; }
    const engine::Size& getViewSize() const { return m_viewSize; }
    const engine::Point& getMinContentOffset() const { return m_minOffset; }
    const engine::Point& getMaxContentOffset() const { return m_maxOffset; }
    const engine::Point& getScrollDelta() const { return m_delta; }
    bool isTouching() const { return m_touching; }

    // Call after changing the container's size or scale.
    void reload();
    void setContentOffset(const engine::Point& offset);
    void setContentOffsetInDuration(const engine::Point& offset, float seconds);
    // Brings a container point under the window's centre.
    void focusOnContainerPoint(const engine::Point& point, float seconds);

    engine::Rect getViewRect() const;
    bool viewCotainsTouch(engine::Touch* touch) const;

    void pause();
    void resume();

    void setTouchEnabled(bool enabled) override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    // 0 inside the limits; 1 or 2 past one (see the source).
    int xState() const;
    int yState() const;

protected:
    void updateContainerPosition();
    engine::Point clampOffset(const engine::Point& offset) const;
    void stopMotion();
    void stopOffsetMove();

    void glide(float dt);
    void springBack(float dt);
    void offsetTick(float dt);
    void onSetContetnOffsetEnd();

    SimpleScrollViewDelegate* m_delegate = nullptr;
    SScrollViewDirection m_direction = SScrollViewDirectionBoth;
    bool m_touching = false;
    engine::Node* m_container = nullptr;
    engine::Point m_previousPoint;
    engine::Point m_currentPoint;
    engine::Point m_minOffset;
    engine::Point m_maxOffset;
    engine::Point m_delta;
    engine::Size m_viewSize;
};
