#pragma once

#include "ui/QMLayer.h"

#include "engine/platform/NotificationCenter.h"

#include <string>

namespace engine {
class Sprite;
}

// The touch area's callback: (target->*selector)(sender).
using SEL_QMTouch = engine::SEL_CallFuncO;
#define qmtouch_selector(SELECTOR) static_cast<::SEL_QMTouch>(&SELECTOR)

// A touch area, invisible or showing a sprite, that calls its target when a
// touch that began inside it is released inside it. The target is not
// retained.
class QMTouchableSpriteSimple : public QMLayer {
public:
    static constexpr int kSpriteTag = 101;

    static QMTouchableSpriteSimple* touchableLayerWithSize(const engine::Size& size, int priority, engine::Ref* target,
                                                           SEL_QMTouch selector);
    // Null when the picture cannot be loaded.
    static QMTouchableSpriteSimple* touchableLayerWithSpriteName(const char* imageFile, int priority,
                                                                 engine::Ref* target, SEL_QMTouch selector);
    static QMTouchableSpriteSimple* touchableLayerWithSpriteFrameName(const char* frameName, int priority,
                                                                      engine::Ref* target, SEL_QMTouch selector);

    [[nodiscard]] virtual bool initWithSize(const engine::Size& size, int priority, engine::Ref* target, SEL_QMTouch selector);
    virtual void touchCanceled(engine::Touch* touch);
    virtual void setNormalFrameName(const std::string& name) { m_normalFrameName = name; }
    virtual void setSelectedFrameName(const std::string& name) { m_selectedFrameName = name; }
    virtual bool isFlipX() const;
    virtual void setFlipX(bool flip);
    virtual bool isFlipY() const;
    virtual void setFlipY(bool flip);

    const std::string& getNormalFrameName() const { return m_normalFrameName; }
    const std::string& getSelectedFrameName() const { return m_selectedFrameName; }
    engine::Sprite* getSprite() const { return m_sprite; }
    bool isPressed() const { return m_pressed; }
    void setTarget(engine::Ref* target, SEL_QMTouch selector);

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

protected:
    static QMTouchableSpriteSimple* withSprite(engine::Sprite* sprite, int priority, engine::Ref* target,
                                               SEL_QMTouch selector);
    // The sprite becomes the area's child and its picture.
    void attachSprite(engine::Sprite* sprite);
    void showFrame(const std::string& name);
    // Release handling shared with the button: the call when released inside.
    void finishTouch(engine::Touch* touch);

    std::string m_normalFrameName;
    std::string m_selectedFrameName;
    engine::Ref* m_target = nullptr;
    SEL_QMTouch m_selector = nullptr;
    bool m_pressed = false;
    engine::Sprite* m_sprite = nullptr;
};
