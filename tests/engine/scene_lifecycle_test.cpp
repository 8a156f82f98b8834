/*
 * Follows nodes on and off the stage and checks what happens to their callbacks, timers and
 * actions on the way. Probes write their life-cycle calls to a journal, while counters show how
 * many frames reached their timers. Timers and actions can be set up off stage but stand still
 * there; entering lets them run, leaving without cleanup pauses them, and cleanup drops them.
 * Probes are autoreleased, so a test retains one that must survive frames without a parent.
 */
#include "director_test_support.h"

#include "engine/actions/MoveBy.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;
using enginetest::Journal;

namespace {

// Writes its life-cycle calls and timer firings to a journal.
struct LifeProbe : Node {
    std::string name;
    Journal* journal = nullptr;
    int ticks = 0;
    int updates = 0;
    // Runs at the end of onEnter, after the base class has passed the call on to the children.
    std::function<void()> onEnterHook;

    static LifeProbe* make(const std::string& name, Journal* journal)
    {
        auto* node = createAutoreleased<LifeProbe>();
        node->name = name;
        node->journal = journal;
        return node;
    }
    void onEnter() override
    {
        // Written before the base call, which goes on to the children. A parent therefore stands
        // before its children in the journal.
        journal->push_back("enter " + name);
        Node::onEnter();
        if (onEnterHook)
            onEnterHook();
    }
    void onEnterTransitionDidFinish() override
    {
        journal->push_back("finish " + name);
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        journal->push_back("exitStart " + name);
        Node::onExitTransitionDidStart();
    }
    void onExit() override
    {
        journal->push_back("exit " + name);
        Node::onExit();
    }
    void cleanup() override
    {
        journal->push_back("cleanup " + name);
        Node::cleanup();
    }
    // Counts calls of a timer set with a selector; update() below belongs to scheduleUpdate().
    void tick(float) { ++ticks; }
    void update(float) override { ++updates; }
};

using LifeCycleTest = enginetest::DirectorTest;

} // namespace

TEST_F(LifeCycleTest, EnteringTheRunningSceneReachesEveryChildOnce)
{
    Scene* scene = Scene::create();
    LifeProbe* parent = LifeProbe::make("parent", &journal);
    parent->addChild(LifeProbe::make("child", &journal));
    scene->addChild(parent);
    // Adding to a scene that is not running enters nothing; the calls come when the scene is run.
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(parent->isRunning());

    runScene(scene);
    // The whole tree enters before the first finish call is made.
    EXPECT_EQ(journal, (Journal{"enter parent", "enter child", "finish parent", "finish child"}));
    EXPECT_TRUE(parent->isRunning());
}

TEST_F(LifeCycleTest, AddingToAndRemovingFromARunningParent)
{
    Scene* scene = Scene::create();
    runScene(scene);

    LifeProbe* node = LifeProbe::make("n", &journal);
    scene->addChild(node);
    EXPECT_EQ(journal, (Journal{"enter n", "finish n"}));

    journal.clear();
    // Removal drops the parent's reference, and the node is needed again below.
    node->retain();
    // With false the node leaves the stage but gets no cleanup, so it can come back with its
    // state.
    node->removeFromParentAndCleanup(false);
    EXPECT_EQ(journal, (Journal{"exitStart n", "exit n"}));
    EXPECT_FALSE(node->isRunning());

    journal.clear();
    scene->addChild(node);
    // The scene holds the node again, so the extra reference can go.
    node->release();
    node->removeFromParent();
    EXPECT_EQ(journal, (Journal{"enter n", "finish n", "exitStart n", "exit n", "cleanup n"}));
}

TEST_F(LifeCycleTest, ChildRemovingItsSiblingDuringEnterIsSafe)
{
    Scene* scene = Scene::create();
    LifeProbe* first = LifeProbe::make("first", &journal);
    LifeProbe* second = LifeProbe::make("second", &journal);
    scene->addChild(first);
    scene->addChild(second);
    // The sibling is taken out while the scene is still walking its children, so that walk must
    // stand a change of the list.
    first->onEnterHook = [&] { scene->removeChild(second, true); };

    runScene(scene);
    // The second node never entered, so it gets its cleanup but no exit calls, and it is not
    // entered afterwards.
    EXPECT_EQ(journal, (Journal{"enter first", "cleanup second", "finish first"}));
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(LifeCycleTest, TimersArePausedOffStageAndKeepRunningWhileHidden)
{
    Scene* scene = Scene::create();
    runScene(scene);

    LifeProbe* node = LifeProbe::make("n", &journal);
    node->retain();
    // Both timers are accepted off stage, but paused: isScheduled answers yes while no tick
    // arrives.
    node->schedule(schedule_selector(LifeProbe::tick));
    node->scheduleUpdate();
    frames(3);
    EXPECT_EQ(node->ticks, 0);
    EXPECT_EQ(node->updates, 0);
    EXPECT_TRUE(node->isScheduled(schedule_selector(LifeProbe::tick)));

    scene->addChild(node);
    frames(3);
    // Three frames give three ticks. The frames spent off stage are not made up for.
    EXPECT_EQ(node->ticks, 3);
    EXPECT_EQ(node->updates, 3);

    node->setVisible(false);
    frames(2);
    // Hiding is not leaving: 3 + 2 ticks.
    EXPECT_EQ(node->ticks, 5);

    // Off stage again without cleanup: paused, then back on stage.
    node->removeFromParentAndCleanup(false);
    frames(2);
    EXPECT_EQ(node->ticks, 5);
    scene->addChild(node);
    frames(1);
    // Coming back resumes the old timer without scheduling it again: 5 + 1.
    EXPECT_EQ(node->ticks, 6);

    // Cleanup forgets the timers.
    node->removeFromParent();
    EXPECT_FALSE(node->isScheduled(schedule_selector(LifeProbe::tick)));
    // Entering again does not revive timers that cleanup removed, so both counters stay at 6.
    scene->addChild(node);
    frames(2);
    EXPECT_EQ(node->ticks, 6);
    EXPECT_EQ(node->updates, 6);
    node->release();
}

TEST_F(LifeCycleTest, UnscheduleAllOffStageKeepsLaterTimersPaused)
{
    runScene(Scene::create());
    LifeProbe* node = LifeProbe::make("n", &journal);
    node->retain();
    node->schedule(schedule_selector(LifeProbe::tick));
    // Removing the timers must not lose the fact that the node is paused, or the timer added next
    // would tick off stage.
    node->unscheduleAllSelectors();
    node->schedule(schedule_selector(LifeProbe::tick), 0);
    frames(2);
    EXPECT_EQ(node->ticks, 0);
    node->release();
}

TEST_F(LifeCycleTest, ScheduleOnceAndPauseResume)
{
    Scene* scene = Scene::create();
    runScene(scene);
    LifeProbe* node = LifeProbe::make("n", &journal);
    scene->addChild(node);

    // A delay of 0 still means a single call, however many frames follow.
    node->scheduleOnce(schedule_selector(LifeProbe::tick), 0);
    frames(3);
    EXPECT_EQ(node->ticks, 1);

    node->schedule(schedule_selector(LifeProbe::tick));
    // Pausing holds a timer on stage as well. The count stays at 1 for two frames and reaches 3
    // after two more.
    node->pauseSchedulerAndActions();
    frames(2);
    EXPECT_EQ(node->ticks, 1);
    node->resumeSchedulerAndActions();
    frames(2);
    EXPECT_EQ(node->ticks, 3);
}

TEST_F(LifeCycleTest, ANodeGoneLeavesNoTimerBehind)
{
    long before = Ref::liveObjects();
    {
            LifeProbe* node = LifeProbe::make("n", &journal);
        // The timer must not hold a reference to the node; the live count below would stay higher
        // if it did.
        node->schedule(schedule_selector(LifeProbe::tick));
        // Drops the only reference, so the node dies with its timer still scheduled.
        AutoreleasePool::root().clear();
    }
    EXPECT_EQ(Ref::liveObjects(), before);
    frames(2); // would touch the freed node if the timer stayed
}

TEST_F(LifeCycleTest, ActionsArePausedOffStageAndStoppedByCleanup)
{
    Scene* scene = Scene::create();
    runScene(scene);
    LifeProbe* node = LifeProbe::make("n", &journal);
    node->retain();
    node->runAction(MoveBy::create(1.0f, Point(60, 0)));
    frames(10);
    EXPECT_EQ(node->getPositionX(), 0);
    // The action is kept, although ten frames have not moved the node.
    EXPECT_EQ(node->numberOfRunningActions(), 1u);

    scene->addChild(node);
    node->setVisible(false); // hidden nodes keep moving
    frames(30);
    float x = node->getPositionX();
    // The action covers 60 points in one second, so half of it gives 30; the bounds leave room for
    // how the first frame is counted.
    EXPECT_GT(x, 25);
    EXPECT_LE(x, 31);

    node->removeFromParentAndCleanup(false);
    frames(5);
    // An exact comparison is fine here, since a paused action does not write the position.
    EXPECT_EQ(node->getPositionX(), x);
    scene->addChild(node);
    frames(5);
    EXPECT_GT(node->getPositionX(), x);

    node->removeFromParent();
    // Removal with cleanup stops the action for good instead of pausing it.
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    node->release();
}
