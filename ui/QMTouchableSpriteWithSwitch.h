#pragma once

#include "ui/QMTouchableSpriteSimple.h"

namespace engine {
class Sprite;
class SpriteFrame;
}

// A touch area that shows one of two pictures, on or off (off at first).
class QMTouchableSpriteWithSwitch : public QMTouchableSpriteSimple {
public:
    // Frames from the sprite-frame cache; null when one is missing.
    static QMTouchableSpriteWithSwitch* switchSpriteWithFrameName(const engine::Size& size, int priority,
                                                                  const char* onFrameName, const char* offFrameName,
                                                                  engine::Ref* target, SEL_QMTouch selector);

    ~QMTouchableSpriteWithSwitch() override;
    [[nodiscard]] virtual bool initWithFrameName(const engine::Size& size, int priority, const char* onFrameName,
                                   const char* offFrameName, engine::Ref* target, SEL_QMTouch selector);

    void switchTo(bool on);
    void switchOn() { switchTo(true); }
    void switchOff() { switchTo(false); }
    bool isOn() const { return m_on; }

    engine::Sprite* getOnSprite() const { return m_onSprite; }
    engine::Sprite* getOffSprite() const { return m_offSprite; }

private:
    engine::RefPtr<engine::SpriteFrame> m_onFrame;
    engine::RefPtr<engine::SpriteFrame> m_offFrame;
    engine::Sprite* m_onSprite = nullptr;  // a child
    engine::Sprite* m_offSprite = nullptr; // a child
    bool m_on = false;
};
