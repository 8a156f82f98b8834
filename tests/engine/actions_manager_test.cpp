/*
 * Checks how the manager orders, pauses, adds and removes actions, and how long actions, nodes and
 * callback targets stay alive while a step is running. Helper classes report through pointers to
 * locals of the test, and callbacks append to a log whose order is then compared. In the lifetime
 * tests, clearing the pool before the tick drops the references left by autorelease, so that what
 * survives depends on the manager, the parent node and the running step alone.
 */
#include "actions_support.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/CallFuncND.h"
#include "engine/actions/CallFunction.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"

#include <string>

using namespace engine;

namespace actionstest {
namespace {

// Counts stop() calls; never ends by itself.
class Endless : public ActionInterval {
public:
    // The counter is borrowed and written without a null check, so it must be valid whenever the
    // action is stopped.
    static Endless* create(int* stops)
    {
        auto* action = new Endless();
        EXPECT_TRUE(action->initWithDuration(1));
        action->m_stops = stops;
        action->autorelease();
        return action;
    }
    // Since the action never reports that it is done, a rise in the counter comes from a removal,
    // not from a natural end.
    bool isDone() const override { return false; }
    void stop() override
    {
        ++*m_stops;
        ActionInterval::stop();
    }
    // The copy isn't autoreleased, so the caller owns it; it shares the counter with the original.
    Endless* copy() const override
    {
        auto* action = new Endless();
        EXPECT_TRUE(action->initWithDuration(1));
        action->m_stops = m_stops;
        return action;
    }

private:
    int* m_stops = nullptr;
};

TEST_F(ActionTest, TargetsInOrderOfFirstActionThenActionsInOrderAdded)
{
    Node* a = node();
    Node* b = node();
    std::string log;
    // The log is captured by reference but the character by value, because the parameter is gone
    // by the time the callback runs.
    auto mark = [&log](char c) { return CallFunction::create([&log, c] { log += c; }); };
    run(mark('1'), b);
    run(mark('2'), a);
    run(mark('3'), b);
    tick(0.1f);
    // Node b got its first action before a, so both of its actions run first, 1 then 3, followed
    // by the 2 of node a.
    EXPECT_EQ(log, "132");
}

TEST_F(ActionTest, PausedTargetsWaitAndKeepTheirProgress)
{
    Node* target = node();
    // The last argument adds the target in the paused state, so the three ticks that follow don't
    // count towards the action's time.
    manager()->addAction(MoveBy::create(1, Point(10, 0)), target, true);
    tick(0.25f, 3);
    EXPECT_EQ(target->getPositionX(), 0);
    EXPECT_TRUE(manager()->isTargetPaused(target));
    manager()->resumeTarget(target);
    tick(0.25f, 2); // t = 0, 0.25
    EXPECT_FLOAT_EQ(target->getPositionX(), 2.5f);
    manager()->pauseTarget(target);
    tick(0.25f, 4);
    EXPECT_FLOAT_EQ(target->getPositionX(), 2.5f);
    manager()->resumeTarget(target);
    // Resuming carries on from 0.25 without a second step at time 0: the three ticks are 0.5, 0.75
    // and 1.
    EXPECT_EQ(runToEnd(target, 0.25f), 3);
    EXPECT_FLOAT_EQ(target->getPositionX(), 10);
}

TEST_F(ActionTest, ActionsAddedDuringATickStartOnTheNext)
{
    Node* first = node();
    Node* later = node();
    std::string log;
    // The callback adds to two places while the manager is walking its targets: to a target not
    // yet known and to the one being stepped. Neither new action may run in the same tick.
    run(CallFunction::create([&] {
            run(CallFunction::create([&log] { log += 'b'; }), later);
            run(CallFunction::create([&log] { log += 'c'; }), first);
            log += 'a';
        }),
        first);
    tick(0.1f);
    EXPECT_EQ(log, "a");
    tick(0.1f);
    // On the second tick c comes before b although b was added earlier, because first is still
    // ahead of later in the order of targets.
    EXPECT_EQ(log, "acb");
}

TEST_F(ActionTest, TagsCountsAndRemovalStopTheActions)
{
    Node* target = node();
    int stops = 0;
    Endless* first = Endless::create(&stops);
    first->setTag(7);
    Endless* second = Endless::create(&stops);
    second->setTag(8);
    run(first, target);
    run(second, target);
    run(first, target); // already running: ignored
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(target), 2u);
    EXPECT_EQ(manager()->getActionByTag(8, target), second);
    EXPECT_EQ(manager()->getActionByTag(9, target), nullptr);

    manager()->removeActionByTag(7, target);
    // One stop for one removal also shows that adding the same action twice left no second entry
    // behind.
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(target), 1u);
    run(Endless::create(&stops), node());
    manager()->removeAllActions();
    // The one stop from before, plus the second action and the one on the other node, makes three.
    EXPECT_EQ(stops, 3);
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(target), 0u);
    EXPECT_EQ(manager()->getActionByTag(8, target), nullptr);
}

// Tells when it is destroyed; removes itself during its own step.
class SelfRemover : public ActionInterval {
public:
    static SelfRemover* create(ActionManager* manager, bool* destroyed, bool* aliveAfterRemoval)
    {
        auto* action = new SelfRemover();
        EXPECT_TRUE(action->initWithDuration(1));
        action->m_manager = manager;
        action->m_destroyed = destroyed;
        action->m_alive = aliveAfterRemoval;
        action->autorelease();
        return action;
    }
    ~SelfRemover() override { *m_destroyed = true; }
    // The result is written through a pointer to a local of the test, so it can be read after the
    // action itself is gone.
    void update(float) override
    {
        // Only locals after the removal: if the manager freed us, this
        // must still not touch the object.
        bool* destroyed = m_destroyed;
        bool* alive = m_alive;
        m_manager->removeAction(this);
        *alive = !*destroyed;
    }
    SelfRemover* copy() const override { return nullptr; } // not needed here

private:
    ActionManager* m_manager = nullptr;
    bool* m_destroyed = nullptr;
    bool* m_alive = nullptr;
};

TEST_F(ActionTest, ActionRemovedInItsOwnStepLivesUntilTheStepEnds)
{
    Node* target = node();
    bool destroyed = false;
    bool alive = false;
    run(SelfRemover::create(manager(), &destroyed, &alive), target);
    // Without this the pool would keep the action alive, and the check inside update() would
    // succeed even if the manager let go too early.
    pool.clear(); // the manager holds the only reference
    tick(0.1f);
    EXPECT_TRUE(alive);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(target), 0u);
}

TEST_F(ActionTest, SequenceThatStopsItselfFinishesItsStep)
{
    Node* target = node();
    std::string log;
    // Declared ahead of the assignment because the first callback captures the variable by
    // reference; it is read only during the tick, when it already points at the sequence.
    Sequence* sequence = nullptr;
    sequence = Sequence::create(CallFunction::create([&] { manager()->removeAction(sequence); }),
                                CallFunction::create([&log] { log += "rest"; }), DelayTime::create(1),
                                CallFunction::create([&log] { log += "late"; }), nullptr);
    run(sequence, target);
    pool.clear();
    // Instants take no time, so this one step runs the removing callback and the one after it, and
    // then stops at the delay.
    tick(0.25f);
    EXPECT_EQ(log, "rest");
    // Two more seconds, well past the one-second delay, so a sequence that was still running would
    // have logged its last part.
    tick(0.25f, 8);
    EXPECT_EQ(log, "rest");
}

// Sets a flag in its destructor, which lets a test see when the last reference went; the flag must
// outlive the node.
class WatchedNode : public Node {
public:
    static WatchedNode* create(bool* destroyed)
    {
        auto* watched = new WatchedNode();
        EXPECT_TRUE(watched->init());
        watched->m_destroyed = destroyed;
        watched->autorelease();
        return watched;
    }
    ~WatchedNode() override { *m_destroyed = true; }

private:
    bool* m_destroyed = nullptr;
};

TEST_F(ActionTest, RemoveSelfThenCallbackStillCallsBack)
{
    Node* parent = node();
    bool destroyed = false;
    WatchedNode* child = WatchedNode::create(&destroyed);
    parent->addChild(child);
    int calls = 0;
    bool detachedWhenCalled = false;
    run(Sequence::create(DelayTime::create(0.25f), RemoveSelf::create(),
                         CallFunction::create([&] {
                             ++calls;
                             // Recorded inside the callback, as the node has to be detached from
                             // its parent but still alive at that moment; after the tick it is
                             // destroyed.
                             detachedWhenCalled = !destroyed && parent->getChildrenCount() == 0;
                         }),
                         nullptr),
        child);
    pool.clear(); // parent and manager hold the child
    // The first tick is time 0; the second reaches 0.25, where the delay ends and both the removal
    // and the callback run in one step.
    tick(0.25f, 2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(detachedWhenCalled);
    EXPECT_TRUE(destroyed) << "released once the step was over";
    tick(0.25f, 4);
    EXPECT_EQ(calls, 1);
}

// Derives from Ref so that the call actions can retain it. Its methods have the three signatures
// the selectors need and write to the log what arguments arrived.
class Listener : public Ref {
public:
    Listener() = default;
    void onPlain() { log += "plain;"; }
    void onNode(Node* n) { log += n ? "node;" : "null;"; }
    // The test passes the address of this log as data, so comparing pointers proves that it
    // arrives unchanged.
    void onData(Node* n, void* data) { log += n && data == &log ? "data;" : "bad;"; }
    std::string log;
};

TEST_F(ActionTest, CallFuncFamilyCallsAndRetainsItsTarget)
{
    Node* target = node();
    RefPtr<Listener> listener(new Listener());
    listener->release();
    // Read rather than assumed, so the later checks measure just the references the actions add.
    unsigned base = listener->getReferenceCount();

    run(Sequence::create(CallFunc::create(listener.get(), callfunc_selector(Listener::onPlain)),
                         CallFuncN::create(listener.get(), callfuncN_selector(Listener::onNode)),
                         CallFuncND::create(listener.get(), callfuncND_selector(Listener::onData), &listener->log),
                         CallFuncN::create([&listener, target](Node* n) { listener->log += n == target ? "fn;" : "?;"; }),
                         nullptr),
        target);
    // Three references for the three selector actions; the lambda captures the RefPtr by reference
    // and adds none.
    EXPECT_EQ(listener->getReferenceCount(), base + 3);
    tick(0.1f);
    EXPECT_EQ(listener->log, "plain;node;data;fn;");
    // The finished sequence has left the manager, so emptying the pool frees it with its actions,
    // and they give back their references to the listener.
    pool.clear();
    EXPECT_EQ(listener->getReferenceCount(), base);
}

} // namespace
} // namespace actionstest
