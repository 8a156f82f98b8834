/*
 * Checks how actions made of other actions share out time, and when the instant actions inside
 * them fire. A typical test makes a node, starts an action on it with run, advances time with tick
 * or runToEnd, then compares the node's properties or a counter raised by a callback. The first
 * tick after run puts the action at time zero, so elapsed time counts from the second tick on.
 * Parameterised suites repeat one check over step sizes, reversible actions and kinds of wrapper.
 */
#include "actions_support.h"

#include "engine/actions/CallFunction.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Eases.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/BezierBy.h"
#include "engine/actions/BezierTo.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ProgressTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ReverseTime.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SkewBy.h"
#include "engine/actions/SkewTo.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/TintBy.h"
#include "engine/actions/TintTo.h"
#include "engine/base/Array.h"
#include "support/param_names.h"

#include <functional>
#include <string>

using namespace engine;

namespace actionstest {
namespace {

TEST_F(ActionTest, SequenceFiresInstantsAtTheirBoundariesOnce)
{
    Node* target = node();
    std::vector<std::string> log;
    // Logs the name with the whole part of x at the moment of the call, so "b10" shows that b
    // fired after the first move had reached its end.
    auto mark = [&](const char* name) {
        return CallFunction::create([&log, target, name] {
            log.push_back(name + std::to_string(int(target->getPositionX())));
        });
    };
    run(Sequence::create(mark("a"), MoveBy::create(1, Point(10, 0)), mark("b"), MoveBy::create(1, Point(10, 0)),
                         mark("c"), nullptr),
        target);
    // At time zero the leading instant fires, before the node has moved.
    tick(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"a0"}));
    tick(0.25f, 3); // up to 0.75 s
    EXPECT_EQ(log, (std::vector<std::string>{"a0"}));
    tick(0.25f); // 1 s: the first move ends, then "b"
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b10"}));
    tick(0.25f, 3);
    EXPECT_EQ(log.size(), 2u) << "the last instant waits for t = 1";
    tick(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b10", "c20"}));
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(target), 0u);
}

TEST_F(ActionTest, SequenceAndSpawnFactories)
{
    Array* list = Array::create();
    list->addObject(DelayTime::create(1));
    list->addObject(DelayTime::create(2));
    // The parts last 1 and 2 seconds: a sequence adds them up to 3, while a spawn takes the longer
    // one, 2. These actions are never run, so sharing them between composites does not matter
    // here.
    EXPECT_FLOAT_EQ(Sequence::create(list)->getDuration(), 3);
    EXPECT_FLOAT_EQ(Sequence::create(DelayTime::create(1), DelayTime::create(2))->getDuration(), 3);
    EXPECT_FLOAT_EQ(Sequence::create(DelayTime::create(1))->getDuration(), 1);
    EXPECT_FLOAT_EQ(Spawn::create(list)->getDuration(), 2);
    // The cast selects the overload for an action pointer. With nothing to run, the factories
    // return null instead of an empty action.
    EXPECT_EQ(Sequence::create(static_cast<FiniteTimeAction*>(nullptr)), nullptr);
    EXPECT_EQ(Spawn::create(Array::create()), nullptr);
}

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestPart)
{
    Node* target = node();
    int calls = 0;
    Spawn* spawn = Spawn::create(MoveBy::create(1, Point(10, 0)), RotateBy::create(2, 90),
                                 CallFunction::create([&calls] { ++calls; }), nullptr);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 2);
    run(spawn, target);
    tick(0.25f);
    EXPECT_EQ(calls, 1);
    // Four more ticks reach 1 second: the move has finished at 10, and the turn is halfway through
    // its 2 seconds at 45 degrees.
    tick(0.25f, 4); // 1 s
    EXPECT_FLOAT_EQ(target->getPositionX(), 10);
    EXPECT_FLOAT_EQ(target->getRotation(), 45);
    // runToEnd returns the ticks it needed, four of 0.25 s for the remaining second. The finished
    // move must hold its place meanwhile, and the instant must not fire again.
    EXPECT_EQ(runToEnd(target, 0.25f), 4);
    EXPECT_FLOAT_EQ(target->getPositionX(), 10);
    EXPECT_FLOAT_EQ(target->getRotation(), 90);
    EXPECT_EQ(calls, 1);
}

// The parameter is the length of a tick in seconds.
class RepeatSteps : public ActionTest, public ::testing::WithParamInterface<float> {};

TEST_P(RepeatSteps, EveryRoundRunsItsInstant)
{
    Node* target = node();
    int calls = 0;
    run(Repeat::create(Sequence::create(MoveBy::create(0.5f, Point(1, 0)),
                                        CallFunction::create([&calls] { ++calls; }), nullptr),
                       3),
        target);
    // Three rounds of 0.5 s last 1.5 s, so the largest step passes all of them in a single tick,
    // and each round's move and callback must still take place. Steps of 0.1 do not add up exactly
    // in floating point, hence the tolerance on x.
    runToEnd(target, GetParam());
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(target->getPositionX(), 3, 1e-4);
}

// Small steps, uneven steps, and one step over the whole action.
INSTANTIATE_TEST_SUITE_P(Actions, RepeatSteps, ::testing::Values(0.25f, 0.1f, 1.5f), testsupport::NumberName());

TEST_F(ActionTest, RepeatOfAnInstantFiresAllRoundsAtOnce)
{
    Node* target = node();
    int pings = 0;
    run(Repeat::create(Ping::create(&pings), 4), target);
    // Four rounds of no length are over at time zero, so a single tick fires them all and removes
    // the action.
    tick(0.1f);
    EXPECT_EQ(pings, 4);
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(target), 0u);
}

TEST_F(ActionTest, RepeatForeverCarriesTheOvershoot)
{
    Node* target = node();
    int calls = 0;
    run(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Point(1, 0)),
                                               CallFunction::create([&calls] { ++calls; }), nullptr)),
        target);
    // A round of 0.5 s ends inside a step of 0.375 s. At 0.75 s the first round is over and 0.25 s
    // goes to the second; if that rest were lost, a round would take two steps and only two would
    // fit into 1.5 s.
    tick(0.375f, 5); // 1.5 s after the first step: three rounds exactly
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(target->getPositionX(), 3);
    // However long it runs, the action stays with its target.
    tick(0.375f, 100);
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(target), 1u);
}

TEST_F(ActionTest, ReverseTimePlaysBackwards)
{
    Node* target = node();
    run(ReverseTime::create(MoveBy::create(1, Point(10, 0))), target);
    // Time zero of the reversed move is its far end, so the node jumps to 10 at once and then
    // travels back to 0.
    tick(0.25f);
    EXPECT_FLOAT_EQ(target->getPositionX(), 10);
    tick(0.25f, 2);
    EXPECT_FLOAT_EQ(target->getPositionX(), 5);
    runToEnd(target, 0.25f);
    EXPECT_FLOAT_EQ(target->getPositionX(), 0);
}

struct ReverseCase {
    std::string name;
    // A function instead of a finished action, so nothing is created until the test asks for it.
    std::function<FiniteTimeAction*()> make;

    // GoogleTest finds this function by its argument type and prints the name in failure messages
    // instead of raw bytes.
    friend void PrintTo(const ReverseCase& c, std::ostream* os) { *os << c.name; }
};

class ReversePairs : public ActionTest, public ::testing::WithParamInterface<ReverseCase> {};

// An action followed by its reverse leaves the node as it was.
TEST_P(ReversePairs, ActionThenReverseComesBack)
{
    Node* target = node();
    // The start values differ from a new node's, so a reverse that merely went back to the
    // defaults would be caught. ScaleBy, for example, takes x from 1.5 to 3 and has to return it
    // to 1.5, not to 1.
    target->setPosition(5, 5);
    target->setScale(1.5f);
    target->setRotation(10);
    // TintBy moves this colour to 200, 50, 120. That stays within 0 to 255, so nothing is cut off
    // and the way back can be exact.
    target->setColor(Color3B{100, 100, 100});
    target->setSkewX(2);
    FiniteTimeAction* action = GetParam().make();
    // The reverse is made before the action has run, so it must follow from the action's own
    // settings and not from the node's state.
    FiniteTimeAction* back = action->reverse();
    ASSERT_NE(back, nullptr);
    run(Sequence::create(action, back, nullptr), target);
    runToEnd(target, 0.05f);
    // Small steps and repeated arithmetic leave rounding errors, so positions, scales, the
    // rotation and the skew get a tolerance; colour and opacity are whole numbers and must match
    // exactly.
    EXPECT_NEAR(target->getPositionX(), 5, 1e-3);
    EXPECT_NEAR(target->getPositionY(), 5, 1e-3);
    EXPECT_NEAR(target->getScaleX(), 1.5f, 1e-4);
    EXPECT_NEAR(target->getScaleY(), 1.5f, 1e-4);
    EXPECT_NEAR(target->getRotation(), 10, 1e-3);
    EXPECT_EQ(target->getColor(), (Color3B{100, 100, 100}));
    EXPECT_EQ(target->getOpacity(), 255);
    EXPECT_NEAR(target->getSkewX(), 2, 1e-4);
}

// The closing function turns the case names into test names, so they have to be unique and may
// contain nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Actions, ReversePairs,
    ::testing::Values(
        ReverseCase{"MoveBy", [] { return MoveBy::create(0.5f, Point(30, -10)); }},
        ReverseCase{"JumpBy", [] { return JumpBy::create(0.5f, Point(30, 10), 20, 3); }},
        ReverseCase{"BezierBy", [] { return BezierBy::create(0.5f, BezierConfig{{50, 0}, {0, 40}, {30, 60}}); }},
        ReverseCase{"ScaleBy", [] { return ScaleBy::create(0.5f, 2, 0.5f); }},
        ReverseCase{"RotateBy", [] { return RotateBy::create(0.5f, 270); }},
        ReverseCase{"TintBy", [] { return TintBy::create(0.5f, 100, -50, 20); }},
        ReverseCase{"SkewBy", [] { return SkewBy::create(0.5f, 20, 0); }},
        ReverseCase{"FadeOut", [] { return FadeOut::create(0.5f); }},
        ReverseCase{"Sequence",
                    [] { return Sequence::create(MoveBy::create(0.2f, Point(10, 0)), RotateBy::create(0.3f, 45),
                                                 nullptr); }},
        ReverseCase{"Spawn",
                    [] { return Spawn::create(MoveBy::create(0.2f, Point(0, 10)), ScaleBy::create(0.5f, 3),
                                              nullptr); }},
        ReverseCase{"Repeat", [] { return Repeat::create(MoveBy::create(0.2f, Point(5, 5)), 3); }},
        ReverseCase{"EaseBackIn", [] { return EaseBackIn::create(MoveBy::create(0.5f, Point(40, 0))); }},
        ReverseCase{"EaseElasticOut", [] { return EaseElasticOut::create(RotateBy::create(0.5f, 30)); }},
        ReverseCase{"EaseBounceInOut", [] { return EaseBounceInOut::create(ScaleBy::create(0.5f, 2)); }}),
    [](const ::testing::TestParamInfo<ReverseCase>& testCase) { return testCase.param.name; });

// A custom action that cannot be copied, as Ref::copy allows.
class Uncopyable : public ActionInterval {
public:
    // Returns an autoreleased object like the engine's own factories, so the composite around it
    // has to hold its own reference.
    static Uncopyable* create()
    {
        auto* action = new Uncopyable();
        EXPECT_TRUE(action->initWithDuration(1));
        action->autorelease();
        return action;
    }
    void update(float) override {}
    Uncopyable* copy() const override { return nullptr; }
};

struct WrapCase {
    std::string name;
    // Puts the given part into one kind of composite; where a second part is needed, it is a plain
    // delay.
    std::function<FiniteTimeAction*(ActionInterval*)> wrap;

    friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }
};

class WrapFailures : public ActionTest, public ::testing::WithParamInterface<WrapCase> {};

// A composite around a missing action is not made, and one around an action
// that cannot be copied gives no copy, leaving nothing behind.
TEST_P(WrapFailures, NullOrUncopyablePartGivesNull)
{
    EXPECT_EQ(GetParam().wrap(nullptr), nullptr);

    FiniteTimeAction* composite = GetParam().wrap(Uncopyable::create());
    ASSERT_NE(composite, nullptr);
    // Counts the engine objects alive before and after the failed copy. A copy that had already
    // cloned one half has to free it again, and a half merely left to the autorelease pool would
    // show up in the count as well.
    long before = Ref::liveObjects();
    EXPECT_EQ(composite->copy(), nullptr);
    EXPECT_EQ(Ref::liveObjects(), before);
}

// Sequence appears twice so that the bad part comes first in one case and second in the other. In
// the second case the good delay may already have been copied when the failure comes.
INSTANTIATE_TEST_SUITE_P(
    Actions, WrapFailures,
    ::testing::Values(
        WrapCase{"SequenceFirst", [](ActionInterval* a) { return Sequence::createWithTwoActions(a, DelayTime::create(1)); }},
        WrapCase{"SequenceSecond", [](ActionInterval* a) { return Sequence::createWithTwoActions(DelayTime::create(1), a); }},
        WrapCase{"Spawn", [](ActionInterval* a) { return Spawn::createWithTwoActions(DelayTime::create(2), a); }},
        WrapCase{"Repeat", [](ActionInterval* a) { return Repeat::create(a, 2); }},
        WrapCase{"RepeatForever", [](ActionInterval* a) { return RepeatForever::create(a); }},
        WrapCase{"ReverseTime", [](ActionInterval* a) { return ReverseTime::create(a); }},
        WrapCase{"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2); }},
        WrapCase{"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }}),
    [](const ::testing::TestParamInfo<WrapCase>& testCase) { return testCase.param.name; });

// An action that goes to a given value knows its end but not where the node started, so it has no
// way back to offer. The last entry shows that one such part leaves a whole sequence without a
// reverse.
TEST_F(ActionTest, ToActionsHaveNoReverse)
{
    std::vector<FiniteTimeAction*> actions = {
        MoveTo::create(1, Point()), JumpTo::create(1, Point(), 1, 1),
        BezierTo::create(1, BezierConfig{}), ScaleTo::create(1, 1),
        RotateTo::create(1, 0), FadeTo::create(1, 0),
        TintTo::create(1, 0, 0, 0), SkewTo::create(1, 0, 0),
        ProgressTo::create(1, 50), Sequence::create(DelayTime::create(1), MoveTo::create(1, Point()), nullptr),
    };
    for (FiniteTimeAction* action : actions)
        EXPECT_EQ(action->reverse(), nullptr);
}

TEST_F(ActionTest, CustomActionsPlugIntoComposites)
{
    Node* target = node();
    std::vector<float> times;
    int pings = 0;
    // A round fires two pings, one at the end of the eased sequence and one beside it, which makes
    // four in two rounds.
    run(Repeat::create(Spawn::create(EaseIn::create(Sequence::create(Recorder::create(0.5f, &times),
                                                                     Ping::create(&pings), nullptr),
                                                    2),
                                     Ping::create(&pings), nullptr),
                       2),
        target);
    runToEnd(target, 0.1f);
    EXPECT_EQ(pings, 4);
    ASSERT_FALSE(times.empty());
    EXPECT_FLOAT_EQ(times.back(), 1);
    // Only the exact value 1 is counted, so a round that stopped just short of its end, or
    // reported it twice, would fail.
    EXPECT_EQ(std::count(times.begin(), times.end(), 1.0f), 2) << "each round reaches its end once";

    // ... and they copy and reverse through the composites.
    RefPtr<Action> copied(Sequence::create(Recorder::create(0.5f, &times), Ping::create(&pings), nullptr)->copy());
    // copy hands over a reference that the caller owns, and RefPtr has taken one of its own.
    // Giving up the first leaves RefPtr as the single owner.
    copied->release();
    // The copied recorder writes to the same vector, so it is emptied before the second run.
    times.clear();
    run(copied.get(), target);
    runToEnd(target, 0.25f);
    EXPECT_EQ(pings, 5);
    // The recorder lasts 0.5 s, so ticks of 0.25 s show it at its start, middle and end.
    EXPECT_EQ(times, (std::vector<float>{0, 0.5f, 1}));
}

// Eased time that swings back over a split point: the instant fires once,
// the intervals follow the eased time both ways.
TEST_F(ActionTest, EasedSequenceFiresItsInstantOnceWhileTimeSwingsBack)
{
    Node* target = node();
    int calls = 0;
    int callTick = -1;
    int tickNumber = 0;
    // The split lies at 0.8 of the eased time, and the bounce passes that point, falls back below
    // it and rises again before the end. The callback notes the loop's tick so that it can be
    // compared with the first crossing.
    run(EaseBounceOut::create(Sequence::create(MoveBy::create(0.8f, Point(10, 0)), CallFunction::create([&] {
                                                   ++calls;
                                                   callTick = tickNumber;
                                               }),
                                               MoveBy::create(0.2f, Point(5, 0)), nullptr)),
        target);
    // One 64th is exact in binary, so the test's own clock gathers no rounding error and 64 steps
    // make exactly one second.
    const float dt = 1.0f / 64;
    float elapsed = 0;
    int firstCrossing = -1;
    bool sweptBack = false;
    // Runs 65 times, because the first tick stands at time zero; elapsed is raised at the end of
    // the body for the same reason.
    for (tickNumber = 0; tickNumber <= 64; ++tickNumber) {
        tick(dt);
        float e = EaseBounce::bounceTime(std::min(elapsed, 1.0f));
        if (e >= 0.8f && firstCrossing < 0)
            firstCrossing = tickNumber;
        if (firstCrossing >= 0 && e < 0.8f)
            sweptBack = true;
        // The expected place follows the eased time through both moves: 0.4 is half of the first
        // and gives 5, while 0.9 is half of the second and gives 12.5.
        float expected = e < 0.8f ? 10 * e / 0.8f : 10 + 5 * (e - 0.8f) / 0.2f;
        EXPECT_NEAR(target->getPositionX(), expected, 1e-3) << "tick " << tickNumber;
        elapsed += dt;
    }
    // Makes sure that time really fell back over the split, since the checks on the callback would
    // prove little otherwise.
    ASSERT_TRUE(sweptBack);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callTick, firstCrossing);
    EXPECT_FLOAT_EQ(target->getPositionX(), 15);
}

TEST_F(ActionTest, EaseOvershootAndUndershootAroundInstants)
{
    // Back-out overshoots the scale before the closing instant.
    Node* grower = node();
    int pings = 0;
    float largest = 0;
    run(EaseBackOut::create(Sequence::create(ScaleTo::create(1, 2), Ping::create(&pings), nullptr)), grower);
    // Looks at the scale after each tick until the action is removed, as the overshoot has gone by
    // the time it ends.
    while (manager()->numberOfRunningActionsInTarget(grower) > 0) {
        tick(0.05f);
        largest = std::max(largest, grower->getScaleX());
    }
    // The scale has to go more than a twentieth past its goal on the way and still end at exactly
    // 2, with the closing instant fired once.
    EXPECT_GT(largest, 2.05f);
    EXPECT_FLOAT_EQ(grower->getScaleX(), 2);
    EXPECT_EQ(pings, 1);

    // Back-in pulls the move backwards after the opening instant.
    Node* mover = node();
    float smallest = 0;
    run(EaseBackIn::create(Sequence::create(Ping::create(&pings), MoveBy::create(1, Point(10, 0)), nullptr)), mover);
    tick(0.05f);
    // The counter carries on from the first half, so 2 means that the opening instant fired at the
    // very first tick.
    EXPECT_EQ(pings, 2);
    while (manager()->numberOfRunningActionsInTarget(mover) > 0) {
        tick(0.05f);
        smallest = std::min(smallest, mover->getPositionX());
    }
    // The eased time drops below zero and pulls the node back by more than a twentieth of its way.
    // Coming up through zero again must not fire the opening instant a second time, so the counter
    // stays at 2.
    EXPECT_LT(smallest, -0.5f);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 10);
    EXPECT_EQ(pings, 2);
}

} // namespace
} // namespace actionstest
