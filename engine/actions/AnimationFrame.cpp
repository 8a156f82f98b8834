/*
 * Pairs a sprite frame with its delay units; create() gives an autoreleased object, copy() one the
 * caller owns.
 */
#include "engine/actions/AnimationFrame.h"

#include "engine/actions/ActionCreate.h"

namespace engine {

AnimationFrame* AnimationFrame::create(Ref* spriteFrame, float delayUnits)
{
    return createAutoreleased<AnimationFrame>(spriteFrame, delayUnits);
}

AnimationFrame::~AnimationFrame() = default;

bool AnimationFrame::init(Ref* spriteFrame, float delayUnits)
{
    setSpriteFrame(spriteFrame);
    m_delayUnits = delayUnits;
    return true;
}

void AnimationFrame::setSpriteFrame(Ref* spriteFrame) { m_spriteFrame = spriteFrame; }

AnimationFrame* AnimationFrame::copy() const
{
    auto* frame = new AnimationFrame();
    // The copy shares the sprite frame with this object; only the pairing is new.
    return copyIfInit(frame, frame->init(m_spriteFrame, m_delayUnits));
}

} // namespace engine
