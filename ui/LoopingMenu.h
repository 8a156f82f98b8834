#pragma once

#include "engine/widgets/Menu.h"

namespace engine {
class Array;
class Touch;
}

// The owner's per-item callback: (target->*selector)(item, &scale).
using SEL_LoopingMenuScale = void (engine::Ref::*)(engine::Node* item, float* scale);
#define loopingmenu_selector(SELECTOR) static_cast<::SEL_LoopingMenuScale>(&SELECTOR)

// An endless horizontal carousel: the items follow the finger, an item that
// leaves the screen on one side comes back at the other end, items shrink
// with their distance from the screen's centre, and after a release the row
// glides on with a per-frame decay. Drag, release and stop are posted as
// "LoopingMenu_Move", "LoopingMenu_TouchEnd" and "LoopingMenu_Stop". Items
// are not activated by touches.
class LoopingMenu : public engine::Menu {
public:
    static constexpr int kTouchPriority = -100;
    // A single move shorter than this (in inches) does not start a drag.
    static constexpr float kDragThresholdInches = 0.04375f;
    // The glide ends at this speed (points per frame).
    static constexpr float kStopSpeed = 0.04375f;
    static constexpr float kGlideDecay = 0.9f;

    static constexpr const char* kMoveNotification = "LoopingMenu_Move";
    static constexpr const char* kTouchEndNotification = "LoopingMenu_TouchEnd";
    static constexpr const char* kStopNotification = "LoopingMenu_Stop";

    [[nodiscard]] static LoopingMenu* createWithArray(engine::Array* items);

    LoopingMenu();
    ~LoopingMenu() override;
    [[nodiscard]] bool init() override;

    void setYOffset(float y) { m_yOffset = y; }
    float getYOffset() const { return m_yOffset; }
    // Not retained.
    void setTarget(engine::Node* target) { m_target = target; }
    void setSelector(SEL_LoopingMenuScale selector) { m_selector = selector; }

    void moveItemsLeftBy(float dx);
    void moveItemsRightBy(float dx);
    // Smallest (largest) x, the first one on ties; null for none.
    static engine::Node* findLeftItem(engine::Array* items);
    static engine::Node* findRightItem(engine::Array* items);
    void updateAnimation();

    float getSpeed() const { return m_speed; }
    bool isTouching() const { return m_touching; }
    bool isMoved() const { return m_moved; }

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

private:
    void glide(float dt);
    void moveRow(float dx);
    static void post(const char* name);

    engine::Point m_touchStart;
    bool m_touching = false;
    bool m_moved = false;
    float m_speed = 0;
    float m_yOffset = 0;
    float m_gap = 0;
    float m_scaleCoefficient = 0;
    engine::Node* m_target = nullptr;
    SEL_LoopingMenuScale m_selector = nullptr;
};
