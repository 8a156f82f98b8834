/*
 * Runs animation, progress and camera orbit actions on small nodes that record or expose what the
 * action did to them. Each action test hands an action to the fixture's manager through run(),
 * steps it by hand with tick() or runToEnd(), and then compares the shown frames, the percentage
 * or the camera eye with a worked-out result. The first tick of an action only starts it at time
 * zero, so the expected tick counts are one higher than duration divided by step. The cache test
 * runs no action and only follows who keeps an animation alive.
 */
#include "actions_support.h"

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/AnimationCache.h"
#include "engine/actions/AnimationFrame.h"
#include "engine/actions/FrameDisplayTarget.h"
#include "engine/actions/OrbitCamera.h"
#include "engine/actions/PercentageTarget.h"
#include "engine/actions/ProgressFromTo.h"
#include "engine/actions/ProgressTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/base/Array.h"
#include "engine/base/String.h"

#include <cmath>
#include <string>

using namespace engine;

namespace actionstest {
namespace {

// Stands in for a sprite: records every frame it is given by name.
class FrameNode : public Node, public FrameDisplayTarget {
public:
    static FrameNode* create()
    {
        auto* n = new FrameNode();
        EXPECT_TRUE(n->init());
        n->autorelease();
        return n;
    }
    void setDisplayFrame(Ref* frame) override
    {
        // The reference is kept so that getDisplayFrame() can hand back a live object later, when
        // the original frame has to be restored.
        m_frame = frame;
        // The cast is unchecked: it holds because every frame passed in these tests is a String.
        shown += static_cast<String*>(frame)->str() + " ";
    }
    Ref* getDisplayFrame() override { return m_frame.get(); }

    std::string shown;

private:
    RefPtr<Ref> m_frame;
};

class ProgressNode : public Node, public PercentageTarget {
public:
    void setPercentage(float percentage) override { m_percentage = percentage; }
    float getPercentage() const override { return m_percentage; }

private:
    float m_percentage = 0;
};

class AnimateTest : public ActionTest {
protected:
    // Frames f0, f1 (one unit each) and f2 (two units), 0.25 s a unit: 1 s a loop.
    Animation* threeFrames(unsigned loops)
    {
        Array* frames = Array::create();
        frames->addObject(AnimationFrame::create(String::create("f0"), 1));
        frames->addObject(AnimationFrame::create(String::create("f1"), 1));
        frames->addObject(AnimationFrame::create(String::create("f2"), 2));
        Animation* animation = Animation::create(frames, 0.25f, loops);
        // This is what puts the "orig " at the end of the expected strings once an animation has
        // finished.
        animation->setRestoreOriginalFrame(true);
        return animation;
    }
    FrameNode* sprite()
    {
        m_sprite = FrameNode::create();
        m_sprite->setDisplayFrame(String::create("orig"));
        // Setting the original frame is recorded too, so the log is emptied; m_frame still holds
        // "orig" for the restore.
        m_sprite->shown.clear();
        return m_sprite.get();
    }

private:
    RefPtr<FrameNode> m_sprite;
};

TEST_F(AnimateTest, FramesInOrderForEveryLoopThenTheOriginalBack)
{
    FrameNode* target = sprite();
    Animate* animate = Animate::create(threeFrames(2));
    // Two loops of four units at 0.25 s each: 2 * 4 * 0.25 = 2 s.
    EXPECT_FLOAT_EQ(animate->getDuration(), 2);
    run(animate, target);
    runToEnd(target, 0.25f);
    EXPECT_EQ(target->shown, "f0 f1 f2 f0 f1 f2 orig ");
}

TEST_F(AnimateTest, ReversePlaysTheFramesBackwards)
{
    FrameNode* target = sprite();
    run(Animate::create(threeFrames(1))->reverse(), target);
    runToEnd(target, 0.25f);
    EXPECT_EQ(target->shown, "f2 f1 f0 orig ");
}

TEST_F(AnimateTest, OneBigStepShowsEveryFrameItPassed)
{
    FrameNode* target = sprite();
    run(Animate::create(threeFrames(1)), target);
    tick(0.1f);
    // The first tick showed f0 at time zero, whatever its length. This one moves to 0.6 s, past
    // the starts of f1 (0.25 s) and f2 (0.5 s), and both must be shown, not just the last. The
    // loop has not ended, so no "orig" follows.
    tick(0.6f);
    EXPECT_EQ(target->shown, "f0 f1 f2 ");
}

TEST_F(AnimateTest, ForeverGoesBackToTheFirstFrameEachLoop)
{
    FrameNode* target = sprite();
    run(RepeatForever::create(Animate::create(threeFrames(1))), target);
    // The ticks land on 0, 0.25, 0.5, 0.75 and 1 s. The fifth ends the loop and also starts the
    // next one, so it shows both "orig" and f0; the ninth does the same again.
    tick(0.25f, 9);
    EXPECT_EQ(target->shown, "f0 f1 f2 orig f0 f1 f2 orig f0 ");
}

TEST_F(AnimateTest, PlainNodesAreLeftAlone)
{
    Node* plain = node();
    run(Animate::create(threeFrames(1)), plain);
    // Four steps of 0.25 s fill the second and the starting tick makes five: the action runs its
    // full length even though the node cannot show frames.
    EXPECT_EQ(runToEnd(plain, 0.25f), 5);
}

TEST_F(AnimateTest, CacheStoresByName)
{
    AnimationCache* cache = AnimationCache::getInstance();
    Animation* animation = threeFrames(1);
    cache->addAnimation(animation, "walk");
    // Drops the references held by the pool, so the lookup below succeeds only if the cache holds
    // one of its own.
    pool.clear();
    ASSERT_EQ(cache->getAnimation("walk"), animation);
    EXPECT_EQ(cache->getAnimation("run"), nullptr);
    cache->removeAnimation("walk");
    EXPECT_EQ(cache->getAnimation("walk"), nullptr);
}

TEST_F(ActionTest, ProgressActionsDrivePercentageTargets)
{
    RefPtr<ProgressNode> bar(new ProgressNode());
    // Gives up the creation reference, leaving the RefPtr as the only owner.
    bar->release();
    EXPECT_TRUE(bar->init());
    bar->setPercentage(20);
    run(ProgressTo::create(1, 80), bar.get());
    // The three ticks reach 0, 0.25 and 0.5 s, so half of the way from 20 to 80 is done: 20 + 60 *
    // 0.5 = 50.
    tick(0.25f, 3);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 50);
    runToEnd(bar.get(), 0.25f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 80);

    run(ProgressFromTo::create(1, 100, 0)->reverse(), bar.get());
    // Reversed, the action goes from 0 to 100, and its starting tick already overwrites the 80
    // left by the action before.
    tick(0.25f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
    runToEnd(bar.get(), 0.25f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
}

Vec3 eyeOf(Node* n)
{
    Vec3 eye;
    n->getCamera()->getEyeXYZ(&eye.x, &eye.y, &eye.z);
    return eye;
}

TEST_F(ActionTest, OrbitCameraEndsWhereThePlacementHelperPutsTheEye)
{
    Node* card = node();
    float radius, zenith, azimuth;
    OrbitCamera::sphericalRadius(card->getCamera(), &radius, &zenith, &azimuth);
    EXPECT_FLOAT_EQ(radius, 1);
    EXPECT_FLOAT_EQ(zenith, 0);
    EXPECT_FLOAT_EQ(azimuth, 0);

    // After the duration come pairs of start and change, for radius, zenith and azimuth, with
    // angles in degrees. Here the zenith goes from 0 to 90 and the azimuth from 0 to 45.
    run(OrbitCamera::create(0.5f, 1, 0, 0, 90, 0, 45), card);
    runToEnd(card, 1.0f / 60);
    Vec3 eye = eyeOf(card);
    Vec3 placed = OrbitCamera::orbitEye(Vec3{0, 0, 0}, 1 + 0, 0 + 90, 0 + 45);
    // Compared exactly, because the last step has to give the same floats as the helper; the
    // looser checks below test the helper's geometry itself.
    EXPECT_EQ(eye.x, placed.x);
    EXPECT_EQ(eye.y, placed.y);
    EXPECT_EQ(eye.z, placed.z);
    const float r = Camera::getZEye();
    EXPECT_NEAR(eye.x, r * std::sqrt(0.5f), r * 1e-4f);
    EXPECT_NEAR(eye.y, r * std::sqrt(0.5f), r * 1e-4f);
    EXPECT_NEAR(eye.z, 0, r * 1e-4f);

    // NaN starts come from where the camera is now.
    OrbitCamera::sphericalRadius(card->getCamera(), &radius, &zenith, &azimuth);
    run(OrbitCamera::create(0.3f, NAN, 1, NAN, 0, NAN, -45), card);
    runToEnd(card, 1.0f / 60);
    // The measured angles are in radians but orbitEye takes degrees. Radius 1 + 1 = 2, zenith 90
    // and azimuth 45 - 45 = 0 put the eye at 2r on the x axis.
    placed = OrbitCamera::orbitEye(Vec3{0, 0, 0}, radius + 1, radiansToDegrees(zenith) + 0,
                                   radiansToDegrees(azimuth) + -45);
    eye = eyeOf(card);
    EXPECT_EQ(eye.x, placed.x);
    EXPECT_EQ(eye.y, placed.y);
    EXPECT_EQ(eye.z, placed.z);
    EXPECT_NEAR(eye.x, 2 * r, r * 1e-3f);
    EXPECT_NEAR(eye.y, 0, r * 1e-3f);

    // A zero-length orbit straightens the camera in one step.
    run(OrbitCamera::create(0, 1, 0, 0, 0, 0, 0), card);
    tick(1.0f / 60);
    eye = eyeOf(card);
    EXPECT_NEAR(eye.x, 0, r * 1e-6f);
    EXPECT_NEAR(eye.y, 0, r * 1e-6f);
    EXPECT_FLOAT_EQ(eye.z, r);
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(card), 0u);
}

} // namespace
} // namespace actionstest
