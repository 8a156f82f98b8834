#pragma once

#include "engine/actions/ActionInterval.h"

#include <vector>

namespace engine {

class Animation;

// Plays an Animation on a target that is a FrameDisplayTarget (other
// targets are left alone). Frames whose start falls inside one step are all
// shown in order, so none is skipped at a low frame rate.
class Animate : public ActionInterval {
public:
    [[nodiscard]] static Animate* create(Animation* animation);
    ~Animate() override;
    [[nodiscard]] bool initWithAnimation(Animation* animation);

    Animation* getAnimation() const { return m_animation; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* copy() const override;
    ActionInterval* reverse() const override;

private:
    RefPtr<Animation> m_animation;
    std::vector<float> m_splitTimes; // start of each frame within one loop, 0..1
    std::size_t m_nextFrame = 0;
    unsigned m_executedLoops = 0;
    RefPtr<Ref> m_originalFrame;
};

} // namespace engine
