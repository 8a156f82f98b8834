/*
 * Holds AnimationFrame objects in playing order with the delay per unit, the loop count and the
 * restore flag. The init methods fill the array through addFrame(), and getTotalDelayUnits() sums
 * it for the duration.
 */
#include "engine/actions/Animation.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/AnimationFrame.h"
#include "engine/base/Array.h"

namespace engine {

Animation* Animation::create() { return createAutoreleased<Animation>(); }

Animation* Animation::createWithSpriteFrames(Array* spriteFrames, float delayPerUnit)
{
    auto* animation = new Animation();
    return autoreleaseIfInit(animation, animation->initWithSpriteFrames(spriteFrames, delayPerUnit));
}

Animation* Animation::create(Array* animationFrames, float delayPerUnit, unsigned loops)
{
    auto* animation = new Animation();
    return autoreleaseIfInit(animation, animation->initWithAnimationFrames(animationFrames, delayPerUnit, loops));
}

// The array exists from construction on, so frames can be added without an init. adopt() takes
// over the reference from new.
Animation::Animation() : m_frames(RefPtr<Array>::adopt(new Array())) {}

Animation::~Animation() = default;

bool Animation::init() { return true; }

bool Animation::initWithSpriteFrames(Array* spriteFrames, float delayPerUnit)
{
    m_delayPerUnit = delayPerUnit;
    // A null array still succeeds and leaves the animation without new frames.
    if (spriteFrames)
        for (Ref* frame : *spriteFrames)
            addSpriteFrame(frame);
    return true;
}

bool Animation::initWithAnimationFrames(Array* animationFrames, float delayPerUnit, unsigned loops)
{
    m_delayPerUnit = delayPerUnit;
    m_loops = loops;
    if (animationFrames)
        for (Ref* object : *animationFrames)
            if (auto* frame = dynamic_cast<AnimationFrame*>(object))
                addFrame(frame);
    return true;
}

void Animation::addSpriteFrame(Ref* spriteFrame)
{
    // One unit each: 5 frames at 0.1 per unit last 0.5 seconds.
    if (spriteFrame)
        addFrame(AnimationFrame::create(spriteFrame, 1));
}

void Animation::addFrame(AnimationFrame* frame) { m_frames->addObject(frame); }

float Animation::getTotalDelayUnits() const
{
    float units = 0;
    for (Ref* object : *m_frames)
        units += static_cast<AnimationFrame*>(object)->getDelayUnits();
    return units;
}

Animation* Animation::copy() const
{
    auto* animation = new Animation();
    for (Ref* object : *m_frames) {
        // Copied so that changing a frame's delay in one animation leaves the other alone; the
        // reference from copy() is given up once the array has the frame.
        AnimationFrame* frame = static_cast<AnimationFrame*>(object)->copy();
        animation->addFrame(frame);
        frame->release();
    }
    animation->m_delayPerUnit = m_delayPerUnit;
    animation->m_loops = m_loops;
    animation->m_restoreOriginalFrame = m_restoreOriginalFrame;
    return animation;
}

} // namespace engine
