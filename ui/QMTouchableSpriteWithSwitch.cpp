/*
 * Adds an on and an off picture to the base touch area as two children and shows one at a time
 * through their visibility. Touch handling is inherited unchanged, so a tap calls the target but
 * does not flip the state; the owner does that with switchTo. The base m_sprite is not set here,
 * so the base's frame names and flips have no picture to act on.
 */
#include "ui/QMTouchableSpriteWithSwitch.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

using namespace engine;

QMTouchableSpriteWithSwitch* QMTouchableSpriteWithSwitch::switchSpriteWithFrameName(const Size& size, int priority,
                                                                                    const char* onFrameName,
                                                                                    const char* offFrameName,
                                                                                    Ref* target, SEL_QMTouch selector)
{
    auto* sprite = new QMTouchableSpriteWithSwitch();
    if (!sprite->initWithFrameName(size, priority, onFrameName, offFrameName, target, selector)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

QMTouchableSpriteWithSwitch::~QMTouchableSpriteWithSwitch() = default;

bool QMTouchableSpriteWithSwitch::initWithFrameName(const Size& size, int priority, const char* onFrameName,
                                                    const char* offFrameName, Ref* target, SEL_QMTouch selector)
{
    if (!initWithSize(size, priority, target, selector) || !onFrameName || !offFrameName)
        return false;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    m_onFrame = cache->spriteFrameByName(onFrameName);
    m_offFrame = cache->spriteFrameByName(offFrameName);
    if (!m_onFrame || !m_offFrame)
        return false;
    m_onSprite = Sprite::createWithSpriteFrame(m_onFrame);
    m_offSprite = Sprite::createWithSpriteFrame(m_offFrame);
    if (!m_onSprite || !m_offSprite)
        return false;
    for (Sprite* sprite : {m_onSprite, m_offSprite}) {
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(Point(0, 0));
        addChild(sprite);
    }
    // Nodes start out visible, so this call is what hides the on picture at first.
    switchTo(false);
    return true;
}

// Uses both sprites without a null test, so it may run only after initWithFrameName has created
// them.
void QMTouchableSpriteWithSwitch::switchTo(bool on)
{
    m_on = on;
    m_onSprite->setVisible(on);
    m_offSprite->setVisible(!on);
}
