#pragma once

#include "ui/QMTouchableSpriteSimple.h"

namespace engine {
class Animation;
class Sprite;
class SpriteFrame;
}

// A touch area with a sprite that either swaps between a normal and a
// pressed frame, or loops a normal animation and plays a touch animation
// once before calling back. The target is not retained.
class QMTouchableSpriteWithAnimation : public QMLayer {
public:
    static QMTouchableSpriteWithAnimation* spriteWithAnimation(const engine::Size& size, int priority,
                                                               engine::Animation* normalAnimation,
                                                               engine::Animation* touchAnimation, engine::Ref* target,
                                                               SEL_QMTouch selector);
    // Frames from the sprite-frame cache.
    static QMTouchableSpriteWithAnimation* spriteWithFrameName(const engine::Size& size, int priority,
                                                               const char* normalFrameName,
                                                               const char* pressedFrameName, engine::Ref* target,
                                                               SEL_QMTouch selector);
    // Frames of (0, 0, size) of the two pictures.
    [[nodiscard]] static QMTouchableSpriteWithAnimation* create(const engine::Size& size, int priority, const char* normalImageFile,
                                                  const char* pressedImageFile, engine::Ref* target,
                                                  SEL_QMTouch selector);

    ~QMTouchableSpriteWithAnimation() override;

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    void playTouchAnim();
    void playNormalAnim();

    engine::Sprite* getSprite() const { return m_sprite; }
    bool isPressed() const { return m_pressed; }

private:
    [[nodiscard]] bool initArea(const engine::Size& size, int priority, engine::Ref* target, SEL_QMTouch selector);
    [[nodiscard]] bool initWithFrames(const engine::Size& size, int priority, engine::SpriteFrame* normal,
                        engine::SpriteFrame* pressed, engine::Ref* target, SEL_QMTouch selector);
    void callTarget();

    engine::RefPtr<engine::Animation> m_normalAnimation;
    engine::RefPtr<engine::Animation> m_touchAnimation;
    engine::Ref* m_target = nullptr;
    SEL_QMTouch m_selector = nullptr;
    engine::Sprite* m_sprite = nullptr; // a child
    engine::RefPtr<engine::SpriteFrame> m_normalFrame;
    engine::RefPtr<engine::SpriteFrame> m_pressedFrame;
    bool m_pressed = false;
};
