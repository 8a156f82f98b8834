#pragma once

#include "ui/QMLayer.h"

#include "engine/widgets/MenuItem.h"

// A touchable card: a tap (no horizontal drag past the threshold) calls the
// callback with the card. Not swallowing, so the shelf's scroll view still
// gets the drag.
class PackNode : public QMLayer {
public:
    static constexpr float kDragThreshold = 10.0f;
    static constexpr int kTouchPriority = 4;

    [[nodiscard]] bool init() override;

    // Against the touch node's rectangle, scaled.
    virtual bool isTouchInside(engine::Touch* touch);
    virtual void updatePerspectiveX() {}
    virtual void updatePerspectiveYWithAccValue(float) {}
    virtual void setCallBack(engine::Ref* target, engine::SEL_MenuHandler selector);
    virtual void touchBegin() {}
    virtual void touchMoveIn() {}
    virtual void touchMoveOut() {}
    virtual void touchMoveOutOfRange() {}
    virtual void touchEnd() {}
    virtual void setTouchNode(engine::Node* node) { m_touchNode = node; }
    engine::Node* getTouchNode() const { return m_touchNode; }

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    bool isPressed() const { return m_pressed; }
    bool isMoved() const { return m_moved; }

protected:
    engine::Node* m_touchNode = nullptr; // a descendant
    bool m_pressed = false;
    bool m_moved = false;
    engine::Point m_startPoint;
    float m_dragThreshold = kDragThreshold;
    engine::Ref* m_target = nullptr;
    engine::SEL_MenuHandler m_selector = nullptr;
};
