#pragma once

#include "engine/base/Ref.h"

namespace engine {

class AnimationFrame;
class Array;

// Frames to show in turn: each lasts its delay units times the delay per
// unit; the whole plays `loops` times. With restoreOriginalFrame the target
// gets back the frame it showed before when the Animate stops.
class Animation : public Ref {
public:
    [[nodiscard]] static Animation* create();
    // Sprite frames of one delay unit each.
    [[nodiscard]] static Animation* createWithSpriteFrames(Array* spriteFrames, float delayPerUnit = 0);
    // AnimationFrame objects.
    [[nodiscard]] static Animation* create(Array* animationFrames, float delayPerUnit, unsigned loops = 1);

    Animation();
    ~Animation() override;
    [[nodiscard]] bool init();
    [[nodiscard]] bool initWithSpriteFrames(Array* spriteFrames, float delayPerUnit);
    [[nodiscard]] bool initWithAnimationFrames(Array* animationFrames, float delayPerUnit, unsigned loops);

    void addSpriteFrame(Ref* spriteFrame);
    void addFrame(AnimationFrame* frame);
    // AnimationFrame objects, in playing order.
    Array* getFrames() const { return m_frames; }

    float getDelayPerUnit() const { return m_delayPerUnit; }
    void setDelayPerUnit(float delay) { m_delayPerUnit = delay; }
    float getTotalDelayUnits() const;
    // One loop, in seconds.
    float getDuration() const { return getTotalDelayUnits() * m_delayPerUnit; }
    unsigned getLoops() const { return m_loops; }
    void setLoops(unsigned loops) { m_loops = loops; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }

    // Copies the frames too.
    Animation* copy() const override;

private:
    RefPtr<Array> m_frames;
    float m_delayPerUnit = 0;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

} // namespace engine
