/*
 * Turns a layer of a given size into a touch area that works like a button. The sprite factories
 * load a picture and go through withSprite, which sizes the area from it and adds it as a child,
 * while touchableLayerWithSize alone gives an area with no picture. A touch accepted in touchBegan
 * sets m_pressed, and finishTouch calls the target if the release is inside too. Frame names are
 * optional, because showFrame ignores an empty name or a missing sprite.
 */
#include "ui/QMTouchableSpriteSimple.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/widgets/NodeVisibility.h"

using namespace engine;


QMTouchableSpriteSimple* QMTouchableSpriteSimple::touchableLayerWithSize(const Size& size, int priority, Ref* target,
                                                                         SEL_QMTouch selector)
{
    auto* area = new QMTouchableSpriteSimple();
    if (!area->initWithSize(size, priority, target, selector)) {
        delete area;
        return nullptr;
    }
    area->autorelease();
    return area;
}

QMTouchableSpriteSimple* QMTouchableSpriteSimple::touchableLayerWithSpriteName(const char* imageFile, int priority,
                                                                               Ref* target, SEL_QMTouch selector)
{
    return withSprite(imageFile ? Sprite::create(imageFile) : nullptr, priority, target, selector);
}

QMTouchableSpriteSimple* QMTouchableSpriteSimple::touchableLayerWithSpriteFrameName(const char* frameName,
                                                                                    int priority, Ref* target,
                                                                                    SEL_QMTouch selector)
{
    return withSprite(frameName ? Sprite::createWithSpriteFrameName(frameName) : nullptr, priority, target, selector);
}

// A null sprite, from a null name or a failed load, passes straight through as a null area.
QMTouchableSpriteSimple* QMTouchableSpriteSimple::withSprite(Sprite* sprite, int priority, Ref* target,
                                                             SEL_QMTouch selector)
{
    if (!sprite)
        return nullptr;
    QMTouchableSpriteSimple* area = touchableLayerWithSize(sprite->getContentSize(), priority, target, selector);
    if (!area)
        return nullptr;
    sprite->setAnchorPoint(Point(0, 0));
    sprite->setPosition(Point(0, 0));
    sprite->setTag(kSpriteTag);
    // Attached only after touchableLayerWithSize, because initWithSize sets m_sprite to null. The
    // zero anchor and position make the picture cover exactly the area that was sized from it.
    area->attachSprite(sprite);
    return area;
}

bool QMTouchableSpriteSimple::initWithSize(const Size& size, int priority, Ref* target, SEL_QMTouch selector)
{
    if (!QMLayer::init())
        return false;
    setContentSize(size);
    setTouchPriority(priority);
    m_target = target;
    m_selector = selector;
    setTouchEnabled(true);
    ignoreAnchorPointForPosition(false);
    m_pressed = false;
    m_sprite = nullptr;
    return true;
}

// A null target or selector turns the callback off. An owner that goes away before the area needs
// to do this, since the area keeps a plain pointer to it.
void QMTouchableSpriteSimple::setTarget(Ref* target, SEL_QMTouch selector)
{
    m_target = target;
    m_selector = selector;
}

void QMTouchableSpriteSimple::attachSprite(Sprite* sprite)
{
    m_sprite = sprite;
    if (sprite)
        addChild(sprite);
}

void QMTouchableSpriteSimple::showFrame(const std::string& name)
{
    if (name.empty() || !m_sprite)
        return;
    // When no frame comes back for the name, the current picture stays.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name))
        m_sprite->setDisplayFrame(frame);
}

bool QMTouchableSpriteSimple::isFlipX() const { return m_sprite && m_sprite->isFlipX(); }
void QMTouchableSpriteSimple::setFlipX(bool flip)
{
    if (m_sprite)
        m_sprite->setFlipX(flip);
}
bool QMTouchableSpriteSimple::isFlipY() const { return m_sprite && m_sprite->isFlipY(); }
void QMTouchableSpriteSimple::setFlipY(bool flip)
{
    if (m_sprite)
        m_sprite->setFlipY(flip);
}

bool QMTouchableSpriteSimple::touchBegan(Touch* touch)
{
    // A touch area inside a hidden parent must not react.
    if (!isVisibleInTree(this) || !QMLayer::isTouchInside(touch))
        return false;
    m_pressed = true;
    showFrame(m_selectedFrameName);
    return true;
}

void QMTouchableSpriteSimple::touchMoved(Touch*) {}

void QMTouchableSpriteSimple::finishTouch(Touch* touch)
{
    // The callback may remove this area (or its whole screen).
    RefPtr<QMTouchableSpriteSimple> keepAlive(this);
    // isPressed() still returns true during the callback, since the flag is cleared after it.
    if (m_pressed && QMLayer::isTouchInside(touch)) {
        if (m_target && m_selector) {
            Ref* target = m_target;
            SEL_QMTouch selector = m_selector;
            (target->*selector)(this);
        }
        m_pressed = false;
    }
    // This runs after the callback and uses members, which is why keepAlive has to span the whole
    // method.
    showFrame(m_normalFrameName);
}

void QMTouchableSpriteSimple::touchEnded(Touch* touch) { finishTouch(touch); }

// Both spellings end in the virtual touchCanceled, so a subclass overrides that one to change what
// a cancel does.
void QMTouchableSpriteSimple::touchCancelled(Touch* touch) { touchCanceled(touch); }

void QMTouchableSpriteSimple::touchCanceled(Touch*)
{
    m_pressed = false;
    showFrame(m_normalFrameName);
}
