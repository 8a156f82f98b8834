/*
 * Checks how touches find their way to delegates, first with a bare dispatcher and then with
 * layers in a running scene. A touch that begins is offered to targeted handlers by ascending
 * priority; one that claims it receives its moves and its end, and one that also swallows hides it
 * from those behind. Standard handlers come after the targeted ones. Further tests change the
 * handler list or destroy delegates in the middle of a dispatch, where order and lifetime matter
 * most. Calls are noted in a journal, whose exact order is the result.
 */
#include "director_test_support.h"

#include "engine/input/InputInjection.h"
#include "engine/input/StandardTouchDelegate.h"
#include "engine/input/TargetedTouchDelegate.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchHandler.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using enginetest::Journal;

namespace {

// A targeted delegate that writes every call as "<phase> <name>".
struct Finger : TargetedTouchDelegate {
    std::string name;
    Journal* journal = nullptr;
    // The answer given by touchBegan. Claiming a touch is what later brings its moves and its end.
    bool claim = true;
    // Optional hooks that run inside the callback, so a test can change the dispatcher while it is
    // dispatching.
    std::function<void(Touch*)> onBegan;
    std::function<void(Touch*)> onMoved;

    Finger(std::string n, Journal* j, bool c = true) : name(std::move(n)), journal(j), claim(c) {}
    bool touchBegan(Touch* touch) override
    {
        journal->push_back("began " + name);
        if (onBegan)
            onBegan(touch);
        // Read after the hook has run, so a hook may still change the answer.
        return claim;
    }
    void touchMoved(Touch* touch) override
    {
        journal->push_back("moved " + name);
        if (onMoved)
            onMoved(touch);
    }
    void touchEnded(Touch*) override { journal->push_back("ended " + name); }
    void touchCancelled(Touch*) override { journal->push_back("cancelled " + name); }
};

// A standard delegate: it gets touches in batches and has no claim to give, so it cannot stop one
// from reaching others.
struct Hand : StandardTouchDelegate {
    std::string name;
    Journal* journal = nullptr;
    std::size_t lastCount = 0;
    Hand(std::string n, Journal* j) : name(std::move(n)), journal(j) {}
    void touchesBegan(const std::vector<Touch*>& touches) override
    {
        journal->push_back("touchesBegan " + name);
        lastCount = touches.size();
    }
    void touchesMoved(const std::vector<Touch*>&) override { journal->push_back("touchesMoved " + name); }
    void touchesEnded(const std::vector<Touch*>&) override { journal->push_back("touchesEnded " + name); }
};

// A one-at-a-time layer that counts what reaches it.
struct CountingLayer : Layer {
    int began = 0, ended = 0;
    Journal* journal = nullptr;
    std::string name;
    bool touchBegan(Touch* touch) override
    {
        ++began;
        // Tests that only count pass no journal.
        if (journal)
            journal->push_back("began " + name);
        // Leaves the decision to the base class, so the tests see the default answer of a layer.
        return Layer::touchBegan(touch);
    }
    void touchEnded(Touch*) override { ++ended; }
    // Notes the moment the last reference goes, which lets a test place the destruction among the
    // touch calls.
    ~CountingLayer() override
    {
        if (journal)
            journal->push_back("gone " + name);
    }
};

// Gives an autoreleased layer that is ready to take touches but not yet registered: that happens
// when it enters a running scene. Until then the mode and priority can be set in any order.
CountingLayer* countingLayer(const std::string& name, Journal* journal, int priority = 0)
{
    auto* layer = createAutoreleased<CountingLayer>();
    layer->name = name;
    layer->journal = journal;
    layer->setTouchMode(Layer::TouchMode::OneByOne);
    layer->setTouchPriority(priority);
    layer->setTouchEnabled(true);
    return layer;
}

using TouchTest = enginetest::DirectorTest;

} // namespace

TEST(TouchDispatcherTest, TargetedHandlersServedByPriorityLaterFirstOnTies)
{
    struct Case {
        std::vector<int> priorities; // registered in this order, named a, b, c...
        std::vector<std::string> expected;
    };
    // Lower numbers are served first, and among equals the one registered later. With 1, 0, 1, 0
    // the delegates b and d share 0 and a and c share 1, which gives d, b, c, a.
    const Case cases[] = {
        {{0, -128, 1}, {"b", "a", "c"}},
        {{0, 0, 0}, {"c", "b", "a"}},
        {{1, 0, 1, 0}, {"d", "b", "c", "a"}},
        {{-128, -128, 5}, {"b", "a", "c"}},
    };
    for (const Case& c : cases) {
        TouchDispatcher dispatcher;
        Journal journal;
        // Held by pointer, so the addresses given to the dispatcher stay the same while the vector
        // grows. Declared after the dispatcher, the fingers are also destroyed before it.
        std::vector<std::unique_ptr<Finger>> fingers;
        for (std::size_t i = 0; i < c.priorities.size(); ++i) {
            // No finger claims or swallows, so the touch is offered to all of them and the journal
            // shows the full order.
            fingers.push_back(std::make_unique<Finger>(std::string(1, char('a' + i)), &journal, false));
            dispatcher.addTargetedDelegate(fingers.back().get(), c.priorities[i], false);
        }
        dispatcher.handleTouchBegan(1, Point(0, 0));
        Journal expected;
        for (const auto& name : c.expected)
            expected.push_back("began " + name);
        EXPECT_EQ(journal, expected);
    }
}

TEST(TouchDispatcherTest, ClaimsSwallowingAndStandardHandlers)
{
    TouchDispatcher dispatcher;
    Journal journal;
    Finger swallower("swallower", &journal, false);
    Finger watcher("watcher", &journal);
    Hand hand("hand", &journal);
    // Its number is far below the others, yet it is served last: priorities do not mix the two
    // kinds of handler.
    dispatcher.addStandardDelegate(&hand, -500); // standard ones always come after
    dispatcher.addTargetedDelegate(&watcher, 0, false);
    // Registered last, but first in line because -10 comes before 0.
    dispatcher.addTargetedDelegate(&swallower, -10, true);

    // The swallower declines: the watcher claims without swallowing, so the
    // standard handler hears it too.
    dispatcher.handleTouchBegan(1, Point(5, 5));
    // The swallower declined at the beginning and is not asked again; the move goes straight to
    // the claimant and to the standard handler.
    dispatcher.handleTouchMoved(1, Point(6, 6));
    dispatcher.handleTouchEnded(1, Point(7, 7));
    EXPECT_EQ(journal, (Journal{"began swallower", "began watcher", "touchesBegan hand", "moved watcher",
                                "touchesMoved hand", "ended watcher", "touchesEnded hand"}));

    // Claimed by the swallower: hidden from everybody after it.
    journal.clear();
    swallower.claim = true;
    // The flag given at registration acts only together with a claim. This time there is one, so
    // neither the watcher nor the hand learns of the touch, including its move and end.
    dispatcher.handleTouchBegan(2, Point(5, 5));
    dispatcher.handleTouchMoved(2, Point(6, 6));
    dispatcher.handleTouchEnded(2, Point(7, 7));
    EXPECT_EQ(journal, (Journal{"began swallower", "moved swallower", "ended swallower"}));
    // Both touches have ended, and the dispatcher must have forgotten each of them.
    EXPECT_EQ(dispatcher.getActiveTouchCount(), 0u);
}

TEST(TouchDispatcherTest, MovesReachOnlyClaimantsAndHandlersExposeTheirTouches)
{
    TouchDispatcher dispatcher;
    Journal journal;
    Finger taker("taker", &journal, false);
    Finger holder("holder", &journal);
    dispatcher.addTargetedDelegate(&holder, 0, false);
    dispatcher.addTargetedDelegate(&taker, 0, false); // served first

    // The taker is offered the touch first and declines, then the holder claims it.
    dispatcher.handleTouchBegan(1, Point(0, 0));
    // The handlers belong to the dispatcher. These pointers are kept across the moves below, which
    // works because no delegate is added or removed in between.
    TouchHandler* holderHandler = dispatcher.findHandler(&holder);
    TouchHandler* takerHandler = dispatcher.findHandler(&taker);
    ASSERT_NE(holderHandler, nullptr);
    ASSERT_EQ(holderHandler->getClaimedTouches().size(), 1u);
    EXPECT_TRUE(takerHandler->getClaimedTouches().empty());

    // The taker takes the touch over during a move, the way a scroll view
    // does once a drag starts: the holder is cancelled.
    holder.onMoved = [&](Touch* t) {
        // Claims change here, not the list of handlers, so the loop can walk it in the middle of a
        // dispatch.
        for (TouchHandler* handler : dispatcher.getTargetedHandlers()) {
            if (handler == takerHandler) {
                handler->claimTouch(t);
            } else if (handler->claims(t)) {
                // The dispatcher does not send the cancel on its own; whoever takes a touch over
                // has to tell the old claimant and then drop its claim.
                handler->getTargetedDelegate()->touchCancelled(t);
                handler->unclaimTouch(t);
            }
        }
    };
    journal.clear();
    // The taker comes first in the list and was passed by before it had the claim, so this move
    // reaches only the holder. The taker hears of the touch from the move to (0, 40) on.
    dispatcher.handleTouchMoved(1, Point(0, 30));
    dispatcher.handleTouchMoved(1, Point(0, 40));
    dispatcher.handleTouchEnded(1, Point(0, 50));
    EXPECT_EQ(journal, (Journal{"moved holder", "cancelled holder", "moved taker", "ended taker"}));
    // The end of a touch also takes it out of its claimant's set.
    EXPECT_TRUE(takerHandler->getClaimedTouches().empty());
}

TEST(TouchDispatcherTest, TouchesCarryStartPreviousAndCurrentLocations)
{
    TouchDispatcher dispatcher;
    Journal journal;
    Finger finger("f", &journal);
    Point start, previous, current, delta;
    // The values are copied out during the call, because the dispatcher updates the touch with the
    // next move.
    finger.onMoved = [&](Touch* t) {
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
        current = t->getLocation();
        delta = t->getDelta();
    };
    dispatcher.addTargetedDelegate(&finger, 0, true);
    dispatcher.handleTouchBegan(3, Point(10, 10));
    dispatcher.handleTouchMoved(3, Point(15, 12));
    dispatcher.handleTouchMoved(3, Point(25, 20));
    EXPECT_EQ(start, Point(10, 10));
    // The previous location is that of the last move, not of the start. The delta follows from it:
    // (25 - 15, 20 - 12) is (10, 8).
    EXPECT_EQ(previous, Point(15, 12));
    EXPECT_EQ(current, Point(25, 20));
    EXPECT_EQ(delta, Point(10, 8));
    // The touch has not been lifted yet, so it can still be found by its id.
    EXPECT_EQ(dispatcher.findTouch(3)->getId(), 3);
}

TEST(TouchDispatcherTest, ChangesDuringADispatchWaitForItsEnd)
{
    TouchDispatcher dispatcher;
    Journal journal;
    Finger first("first", &journal, false);
    Finger second("second", &journal, false);
    Finger late("late", &journal, false);
    // Registered first but served second, so it is still waiting for its turn when the hook below
    // removes it.
    dispatcher.addTargetedDelegate(&second, 10, false);
    dispatcher.addTargetedDelegate(&first, 0, false);
    first.onBegan = [&](Touch*) {
        // The removed delegate still hears the touch being dispatched, and the added one does not,
        // although its priority would put it in front. Both changes take effect when the dispatch
        // ends.
        dispatcher.removeDelegate(&second);
        dispatcher.addTargetedDelegate(&late, -1, false);
        EXPECT_TRUE(dispatcher.isDispatching());
    };

    dispatcher.handleTouchBegan(1, Point(0, 0));
    EXPECT_EQ(journal, (Journal{"began first", "began second"}));

    // Without this the second touch would register and remove the same delegates again.
    first.onBegan = nullptr;
    journal.clear();
    dispatcher.handleTouchBegan(2, Point(0, 0));
    // Now the changes show: priority -1 comes before 0, and the removed delegate is gone.
    EXPECT_EQ(journal, (Journal{"began late", "began first"}));
}

TEST(TouchDispatcherTest, RemovedAndReaddedDuringADispatchKeepsTheNewPriority)
{
    TouchDispatcher dispatcher;
    Journal journal;
    Finger a("a", &journal, false);
    Finger b("b", &journal, false);
    dispatcher.addTargetedDelegate(&a, 0, false);
    dispatcher.addTargetedDelegate(&b, 5, false);
    // Both requests wait for the end of the dispatch and concern the same delegate. They have to
    // be applied in the order they were made: if the addition were dropped because an old handler
    // still existed, b would be lost or stay at 5.
    a.onBegan = [&](Touch*) {
        dispatcher.removeDelegate(&b);
        dispatcher.addTargetedDelegate(&b, -5, false);
    };
    dispatcher.handleTouchBegan(1, Point(0, 0));
    a.onBegan = nullptr;
    journal.clear();
    dispatcher.handleTouchBegan(2, Point(0, 0));
    // At 5 the delegate came after a; at -5 it comes before.
    EXPECT_EQ(journal, (Journal{"began b", "began a"}));
    EXPECT_EQ(dispatcher.findHandler(&b)->getPriority(), -5);
}

TEST(TouchDispatcherTest, ADelegateThatGoesLosesItsHandlersAtOnce)
{
    TouchDispatcher dispatcher;
    Journal journal;
    Finger first("first", &journal, false);
    auto doomed = std::make_unique<Finger>("doomed", &journal, false);
    dispatcher.addTargetedDelegate(&first, 0, false);
    dispatcher.addTargetedDelegate(doomed.get(), 1, false);
    // Destroys a delegate that is still due in this dispatch. Unlike a plain removal this cannot
    // wait for the end, because its turn would call into freed memory.
    first.onBegan = [&](Touch*) { doomed.reset(); };

    dispatcher.handleTouchBegan(1, Point(0, 0));
    EXPECT_EQ(journal, (Journal{"began first"}));
    // The handler is gone already, with no further touch needed to clear it away.
    EXPECT_EQ(dispatcher.getTargetedHandlers().size(), 1u);
}

TEST_F(TouchTest, RefDelegatesStayAliveUntilTheDispatchEnds)
{
    TouchDispatcher* dispatcher = director()->getTouchDispatcher();
    Finger first("first", &journal, false);
    CountingLayer* layer = countingLayer("layer", &journal);
    // Becomes the test's only hold on the layer once the frame below has drained the pool.
    layer->retain();
    // Priority -1 makes the finger act before the layer, so the layer loses its last outside
    // reference ahead of its own turn.
    dispatcher->addTargetedDelegate(&first, -1, false);
    dispatcher->addTargetedDelegate(layer, 0, true);
    first.onBegan = [&](Touch*) {
        layer->release(); // the last reference
        journal.push_back("released");
    };
    frames(1); // drains the layer's autorelease
    dispatcher->handleTouchBegan(1, Point(0, 0));
    // The layer is still called after the release, and is destroyed only once the dispatch is
    // over. A dispatcher that did not hold it would call a dead object here.
    EXPECT_EQ(journal, (Journal{"began first", "released", "began layer", "gone layer"}));
    // The destroyed layer took its handler with it, leaving the finger's.
    EXPECT_EQ(dispatcher->getTargetedHandlers().size(), 1u);
}

TEST(TouchDispatcherTest, DisabledDispatcherIgnoresTouchesAndForgetsLiftedOnes)
{
    TouchDispatcher dispatcher;
    Journal journal;
    Finger finger("f", &journal);
    dispatcher.addTargetedDelegate(&finger, 0, true);
    dispatcher.handleTouchBegan(1, Point(0, 0));
    // Switched off while touch 1 is down and claimed, so its end arrives when nothing is
    // delivered.
    dispatcher.setDispatchEvents(false);
    // A touch that begins now is not taken on; its end below must pass without harm for an id that
    // was never stored.
    dispatcher.handleTouchBegan(2, Point(0, 0));
    dispatcher.handleTouchMoved(1, Point(1, 1));
    // The delegate is not told, but the claim and the touch are dropped all the same. Otherwise a
    // finger lifted in the meantime would count as down for good.
    dispatcher.handleTouchEnded(1, Point(1, 1));
    dispatcher.handleTouchEnded(2, Point(1, 1));
    EXPECT_EQ(journal, (Journal{"began f"}));
    EXPECT_TRUE(dispatcher.findHandler(&finger)->getClaimedTouches().empty());
    EXPECT_EQ(dispatcher.getActiveTouchCount(), 0u);

    dispatcher.setDispatchEvents(true);
    dispatcher.handleTouchBegan(3, Point(0, 0));
    EXPECT_EQ(journal.back(), "began f");
    // One entry from before the switch and one from after it; nothing that happened in between is
    // made up for.
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(TouchTest, LayerRegistersByModeAndPriority)
{
    TouchDispatcher* dispatcher = director()->getTouchDispatcher();
    Scene* scene = Scene::create();
    runScene(scene);

    // Default: all at once, not registered until touches are on.
    Layer* plain = Layer::create();
    scene->addChild(plain);
    EXPECT_EQ(dispatcher->findHandler(plain), nullptr);
    // The layer is on stage already, so it registers at once; switching off takes it out again
    // just as directly.
    plain->setTouchEnabled(true);
    ASSERT_NE(dispatcher->findHandler(plain), nullptr);
    EXPECT_FALSE(dispatcher->findHandler(plain)->isTargeted());
    plain->setTouchEnabled(false);
    EXPECT_EQ(dispatcher->findHandler(plain), nullptr);

    // One at a time: targeted, swallowing, at its priority; registered on enter.
    CountingLayer* layer = countingLayer("l", nullptr, 7);
    // Touches are on, but a layer off stage has no handler.
    EXPECT_EQ(dispatcher->findHandler(layer), nullptr);
    scene->addChild(layer);
    TouchHandler* handler = dispatcher->findHandler(layer);
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->isTargeted());
    EXPECT_TRUE(handler->isSwallowsTouches());
    EXPECT_EQ(handler->getPriority(), 7);

    // Changing the priority of a registered layer has to reach the dispatcher too. The single
    // handler checked below shows that it was moved, not entered a second time.
    layer->setTouchPriority(-3);
    ASSERT_NE(dispatcher->findHandler(layer), nullptr);
    EXPECT_EQ(dispatcher->findHandler(layer)->getPriority(), -3);
    EXPECT_EQ(dispatcher->getTargetedHandlers().size(), 1u);

    // The default began claims.
    dispatcher->handleTouchBegan(1, Point(1, 1));
    dispatcher->handleTouchEnded(1, Point(1, 1));
    // An end goes only to a delegate that claimed the touch, so this count shows that the layer's
    // own touchBegan answered yes.
    EXPECT_EQ(layer->ended, 1);

    layer->removeFromParent();
    EXPECT_EQ(dispatcher->findHandler(layer), nullptr);
}

TEST_F(TouchTest, ALayerIsServedAfterTheChildrenItHolds)
{
    Scene* scene = Scene::create();
    CountingLayer* outer = countingLayer("outer", &journal);
    CountingLayer* inner = countingLayer("inner", &journal);
    // The inner layer sits in the outer one and so enters the stage as part of it. At equal
    // priority the later registration wins, which puts a nested layer before its container.
    outer->addChild(inner);
    scene->addChild(outer);
    runScene(scene);

    // Both swallow at priority 0; the inner one registered later.
    input::injectTouchBegan(1, 5, 5);
    EXPECT_TRUE(journal.empty()); // takes effect at the next frame
    // A single entry: the inner layer swallows the touch and the outer one is not even asked.
    frames(1);
    EXPECT_EQ(journal, (Journal{"began inner"}));
    EXPECT_EQ(outer->began, 0);
}

TEST_F(TouchTest, RegistrationIsAVirtualASubclassMayReplace)
{
    struct WidgetLayer : Layer {
        void registerWithTouchDispatcher() override
        {
            // Replaces the choice that the layer would make from its touch mode and priority: a
            // targeted handler at -128 that does not swallow.
            Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -128, false);
        }
    };
    Scene* scene = Scene::create();
    runScene(scene);
    auto* widget = createAutoreleased<WidgetLayer>();
    widget->setTouchEnabled(true);
    scene->addChild(widget);
    TouchHandler* handler = director()->getTouchDispatcher()->findHandler(widget);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -128);
    EXPECT_FALSE(handler->isSwallowsTouches());
    // Leaving the stage has to remove the handler no matter how it was registered, since the
    // override says nothing about unregistering.
    widget->removeFromParent();
    EXPECT_EQ(director()->getTouchDispatcher()->findHandler(widget), nullptr);
}

TEST_F(TouchTest, HiddenLayersStillGetTouchesFromTheDispatcher)
{
    // Refusing touches under a hidden ancestor is the widgets' own test.
    Scene* scene = Scene::create();
    Node* hiddenParent = Node::create();
    // The dispatcher goes by registration, not by visibility, so hiding the parent does not hold
    // the touch back.
    hiddenParent->setVisible(false);
    CountingLayer* layer = countingLayer("l", nullptr);
    hiddenParent->addChild(layer);
    scene->addChild(hiddenParent);
    runScene(scene);
    // A tap is a begin and an end, and both are delivered in the same frame.
    input::injectTap(1, 3, 3);
    frames(1);
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->ended, 1);
}
