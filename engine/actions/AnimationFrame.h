#pragma once

#include "engine/base/Ref.h"

namespace engine {

// One frame of an Animation: a sprite frame (retained) shown for a number
// of delay units.
class AnimationFrame : public Ref {
public:
    [[nodiscard]] static AnimationFrame* create(Ref* spriteFrame, float delayUnits);
    ~AnimationFrame() override;
    [[nodiscard]] bool init(Ref* spriteFrame, float delayUnits);

    Ref* getSpriteFrame() const { return m_spriteFrame; }
    void setSpriteFrame(Ref* spriteFrame);
    float getDelayUnits() const { return m_delayUnits; }
    void setDelayUnits(float delayUnits) { m_delayUnits = delayUnits; }

    AnimationFrame* copy() const override;

private:
    RefPtr<Ref> m_spriteFrame;
    float m_delayUnits = 1;
};

} // namespace engine
