/*
 * Builds a touch area around one child sprite that works in one of two modes, fixed by the factory
 * used. With frames, touchBegan shows the pressed frame, and a release inside shows the normal one
 * and calls the target at once. With animations, the normal one loops until a release inside
 * starts the touch animation, and the target is called when that ends. Each factory fills just one
 * pair of members, frames or animations, and the touch methods test those pointers to tell the
 * modes apart.
 */
#include "ui/QMTouchableSpriteWithAnimation.h"

#include "ui/CallLambda.h"

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/widgets/NodeVisibility.h"

using namespace engine;

namespace {

// Shared ending of the factories: init fills a fresh area, and an area whose init returns false is
// deleted and reported as null.
template <class Init>
QMTouchableSpriteWithAnimation* build(Init init)
{
    auto* area = new QMTouchableSpriteWithAnimation();
    if (!init(area)) {
        delete area;
        return nullptr;
    }
    area->autorelease();
    return area;
}

// Cuts the frame from the picture at the area's size, not the picture's: an area of 64x32 gets
// Rect(0, 0, 64, 32). A null name or a failed load gives null, which initWithFrames turns down.
SpriteFrame* frameOfImage(const char* file, const Size& size)
{
    Texture2D* texture = file ? TextureCache::getInstance()->addImage(file) : nullptr;
    return texture ? SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height)) : nullptr;
}

} // namespace

QMTouchableSpriteWithAnimation* QMTouchableSpriteWithAnimation::spriteWithAnimation(const Size& size, int priority,
                                                                                    Animation* normalAnimation,
                                                                                    Animation* touchAnimation,
                                                                                    Ref* target, SEL_QMTouch selector)
{
    return build([&](QMTouchableSpriteWithAnimation* area) {
        // The animations are tested before initArea, so a null one ends the build before a sprite
        // is made. initArea in turn must precede playNormalAnim, which uses m_sprite.
        if (!normalAnimation || !touchAnimation || !area->initArea(size, priority, target, selector))
            return false;
        area->m_normalAnimation = normalAnimation;
        area->m_touchAnimation = touchAnimation;
        area->ignoreAnchorPointForPosition(false);
        area->playNormalAnim();
        return true;
    });
}

QMTouchableSpriteWithAnimation* QMTouchableSpriteWithAnimation::spriteWithFrameName(const Size& size, int priority,
                                                                                    const char* normalFrameName,
                                                                                    const char* pressedFrameName,
                                                                                    Ref* target, SEL_QMTouch selector)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    SpriteFrame* normal = normalFrameName ? cache->spriteFrameByName(normalFrameName) : nullptr;
    SpriteFrame* pressed = pressedFrameName ? cache->spriteFrameByName(pressedFrameName) : nullptr;
    // A frame that was not found is still null here and makes initWithFrames fail, so the caller
    // gets null.
    return build([&](QMTouchableSpriteWithAnimation* area) {
        return area->initWithFrames(size, priority, normal, pressed, target, selector);
    });
}

QMTouchableSpriteWithAnimation* QMTouchableSpriteWithAnimation::create(const Size& size, int priority,
                                                                       const char* normalImageFile,
                                                                       const char* pressedImageFile, Ref* target,
                                                                       SEL_QMTouch selector)
{
    SpriteFrame* normal = frameOfImage(normalImageFile, size);
    SpriteFrame* pressed = frameOfImage(pressedImageFile, size);
    return build([&](QMTouchableSpriteWithAnimation* area) {
        return area->initWithFrames(size, priority, normal, pressed, target, selector);
    });
}

QMTouchableSpriteWithAnimation::~QMTouchableSpriteWithAnimation()
{
    // The sprite may be running a sequence whose lambda holds a raw this. Stopping it keeps the
    // lambda from firing on a destroyed area if something else still retains the sprite. m_sprite
    // is null when init failed early.
    if (m_sprite) {
        m_sprite->stopAllActions();
        m_sprite->removeFromParent();
    }
}

bool QMTouchableSpriteWithAnimation::initArea(const Size& size, int priority, Ref* target, SEL_QMTouch selector)
{
    if (!QMLayer::init())
        return false;
    setContentSize(size);
    setTouchPriority(priority);
    setTouchEnabled(true);
    m_target = target;
    m_selector = selector;
    m_sprite = Sprite::create();
    m_sprite->setAnchorPoint(Point(0, 0));
    m_sprite->setPosition(Point(0, 0));
    addChild(m_sprite);
    return true;
}

bool QMTouchableSpriteWithAnimation::initWithFrames(const Size& size, int priority, SpriteFrame* normal,
                                                    SpriteFrame* pressed, Ref* target, SEL_QMTouch selector)
{
    if (!normal || !pressed || !initArea(size, priority, target, selector))
        return false;
    m_normalFrame = normal;
    m_pressedFrame = pressed;
    m_sprite->setDisplayFrame(m_normalFrame);
    m_sprite->setAnchorPoint(Point(0, 0));
    return true;
}

bool QMTouchableSpriteWithAnimation::touchBegan(Touch* touch)
{
    if (!isVisibleInTree(this) || !isTouchInside(touch)) {
        // A touch that is turned down also puts the normal frame back; in animation mode there is
        // no frame and the loop goes on.
        if (m_normalFrame)
            m_sprite->setDisplayFrame(m_normalFrame);
        return false;
    }
    m_pressed = true;
    if (m_pressedFrame)
        m_sprite->setDisplayFrame(m_pressedFrame);
    return true;
}

void QMTouchableSpriteWithAnimation::touchMoved(Touch*) {}
void QMTouchableSpriteWithAnimation::touchCancelled(Touch*) {}

void QMTouchableSpriteWithAnimation::callTarget()
{
    if (m_target && m_selector)
        (m_target->*m_selector)(this);
}

void QMTouchableSpriteWithAnimation::touchEnded(Touch* touch)
{
    if (!m_pressed || !isTouchInside(touch))
        return;
    // The callback may remove the area.
    RefPtr<QMTouchableSpriteWithAnimation> keepAlive(this);
    // Cleared before the callback, so isPressed() already returns false when the target asks.
    m_pressed = false;
    if (m_normalFrame) {
        m_sprite->setDisplayFrame(m_normalFrame);
        callTarget();
    } else if (m_normalAnimation && m_touchAnimation) {
        playTouchAnim();
    }
}

void QMTouchableSpriteWithAnimation::playTouchAnim()
{
    // This also drops a touch animation still under way, together with its callback: a second tap
    // before the end restarts it, and the target is called once, not twice.
    m_sprite->stopAllActions();
    // callTarget may remove the area, yet playNormalAnim still needs m_sprite afterwards, hence
    // the keepAlive inside the lambda.
    m_sprite->runAction(Sequence::create(Animate::create(m_touchAnimation), CallLambda::create([this] {
                                             RefPtr<QMTouchableSpriteWithAnimation> keepAlive(this);
                                             callTarget();
                                             playNormalAnim();
                                         })));
}

void QMTouchableSpriteWithAnimation::playNormalAnim()
{
    // Clears the sprite first, so that a second call does not leave two loops competing for its
    // frame.
    m_sprite->stopAllActions();
    if (m_normalAnimation)
        m_sprite->runAction(RepeatForever::create(Animate::create(m_normalAnimation)));
}
