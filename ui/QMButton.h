#pragma once

#include "ui/QMTouchableSpriteSimple.h"

#include <cstdint>
#include <vector>

// A touch area with a sprite that takes the pressed scale while held. It
// swallows the touches it takes and may hit-test by its picture's alpha.
class QMButton : public QMTouchableSpriteSimple {
public:
    static QMButton* buttonWithSize(const engine::Size& size, int priority, engine::Ref* target, SEL_QMTouch selector,
                                    float pressedScale);
    // Null when the frame or picture cannot be found.
    static QMButton* buttonWithSpriteFrameName(const char* frameName, int priority, engine::Ref* target,
                                               SEL_QMTouch selector, float pressedScale);
    static QMButton* buttonWithSpriteName(const char* imageFile, int priority, engine::Ref* target,
                                          SEL_QMTouch selector, float pressedScale);

    using QMTouchableSpriteSimple::initWithSize;
    [[nodiscard]] virtual bool initWithSize(const engine::Size& size, int priority, engine::Ref* target, SEL_QMTouch selector,
                              float pressedScale);
    virtual bool isTouchInside(engine::Touch* touch) const;
    virtual void setEnabled(bool enabled) { setTouchEnabled(enabled); }

    // Builds the alpha mask from the button as drawn now (needs a GL context).
    void setIsAlphaTouch(bool alphaTouch);
    bool getIsAlphaTouch() const { return m_alphaTouch; }
    bool hasAlphaMask() const { return !m_alphaMask.empty(); }
    float getPressedScale() const { return m_pressedScale; }

    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

private:
    static QMButton* withSprite(engine::Sprite* sprite, int priority, engine::Ref* target, SEL_QMTouch selector,
                                float pressedScale);
    void buildAlphaMask();
    void restoreSpriteScale();

    float m_pressedScale = 1.0f;
    bool m_alphaTouch = false;
    // One row per pixel row from the bottom; 1 where the picture is opaque enough to hit.
    std::vector<std::vector<std::uint8_t>> m_alphaMask;
};
