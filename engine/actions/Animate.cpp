/*
 * Plays an Animation as an interval. initWithAnimation() converts the frames' delay units into
 * start times within one loop, and update() hands the target each frame whose start has been
 * reached. m_nextFrame marks the progress within the loop and rewinds when a later loop begins.
 */
#include "engine/actions/Animate.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/AnimationFrame.h"
#include "engine/actions/FrameDisplayTarget.h"
#include "engine/base/Array.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation)
{
    auto* animate = new Animate();
    return autoreleaseIfInit(animate, animate->initWithAnimation(animation));
}

Animate::~Animate() = default;

bool Animate::initWithAnimation(Animation* animation)
{
    if (!animation)
        return false;
    float loop = animation->getDuration();
    // Covers all loops: 2 seconds per loop, played 3 times, gives 6.
    if (!ActionInterval::initWithDuration(loop * static_cast<float>(animation->getLoops())))
        return false;
    m_animation = animation;

    m_splitTimes.clear();
    float totalUnits = animation->getTotalDelayUnits();
    float units = 0;
    for (Ref* object : *animation->getFrames()) {
        // Delay units 1, 2 and 1 give the starts 0, 0.25 and 0.75; a total of zero puts all starts
        // at 0.
        m_splitTimes.push_back(totalUnits > 0 ? units / totalUnits : 0);
        units += static_cast<AnimationFrame*>(object)->getDelayUnits();
    }
    return true;
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    Ref* original = nullptr;
    if (m_animation->getRestoreOriginalFrame())
        if (auto* display = dynamic_cast<FrameDisplayTarget*>(target))
            original = display->getDisplayFrame();
    m_originalFrame = original;
    m_nextFrame = 0;
    m_executedLoops = 0;
}

void Animate::stop()
{
    // Needs m_target, so it comes before the base stop().
    if (m_animation->getRestoreOriginalFrame() && m_originalFrame)
        if (auto* display = dynamic_cast<FrameDisplayTarget*>(m_target))
            display->setDisplayFrame(m_originalFrame);
    ActionInterval::stop();
}

void Animate::update(float t)
{
    auto* display = dynamic_cast<FrameDisplayTarget*>(m_target);
    if (!display)
        return;
    // With 3 loops, t = 0.5 becomes 1.5: loop 1, position 0.5. t = 1 stays out, as fmod() would
    // wrap it to 0 and the last frames would not show.
    if (t < 1) {
        t *= static_cast<float>(m_animation->getLoops());
        auto loop = static_cast<unsigned>(t > 0 ? t : 0);
        if (loop > m_executedLoops) {
            m_nextFrame = 0;
            m_executedLoops = loop;
        }
        t = std::fmod(t, 1.0f);
    }
    Array* frames = m_animation->getFrames();
    for (std::size_t i = m_nextFrame; i < m_splitTimes.size(); ++i) {
        if (m_splitTimes[i] > t)
            break;
        display->setDisplayFrame(static_cast<AnimationFrame*>(frames->objectAtIndex(i))->getSpriteFrame());
        m_nextFrame = i + 1;
    }
}

Animate* Animate::copy() const
{
    Animation* animation = m_animation->copy();
    auto* animate = new Animate();
    bool initialised = animate->initWithAnimation(animation);
    if (animation)
        animation->release();
    return copyIfInit(animate, initialised);
}

ActionInterval* Animate::reverse() const
{
    // Reverses a copy, since turning the array round in place would change the animation this
    // action plays.
    Animation* backwards = m_animation->copy();
    backwards->getFrames()->reverseObjects();
    Animate* animate = create(backwards);
    backwards->release();
    return animate;
}

} // namespace engine
