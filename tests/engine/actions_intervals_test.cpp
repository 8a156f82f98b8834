/*
 * Runs timed and instant actions on real nodes through the manager and checks the node's
 * properties after chosen ticks. A table drives the plain intervals: setup puts the node in its
 * start state, make builds the action, and probe turns the property under test into floats that
 * are compared halfway and at the end. Zero duration, blinking and instants have tests of their
 * own, since their results depend on the exact step. The first tick of an action runs it at time
 * 0, so reaching time t takes one tick more than t divided by the step.
 */
#include "actions_support.h"

#include "engine/actions/BezierBy.h"
#include "engine/actions/Blink.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/FlipTarget.h"
#include "engine/actions/FlipX.h"
#include "engine/actions/Hide.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Place.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Show.h"
#include "engine/actions/SkewBy.h"
#include "engine/actions/SkewTo.h"
#include "engine/actions/TintBy.h"
#include "engine/actions/TintTo.h"
#include "engine/actions/ToggleVisibility.h"

#include <functional>
#include <string>

using namespace engine;

namespace actionstest {
namespace {

using Probe = std::function<std::vector<float>(Node*)>;

// The probes flatten a property into a list of floats, so one test body can compare positions,
// angles and colours alike. The order of the values here fixes the order in the table rows.
std::vector<float> position(Node* n) { return {n->getPositionX(), n->getPositionY()}; }
std::vector<float> scale(Node* n) { return {n->getScaleX(), n->getScaleY()}; }
std::vector<float> rotation(Node* n) { return {n->getRotation()}; }
std::vector<float> opacity(Node* n) { return {float(n->getOpacity())}; }
std::vector<float> color(Node* n) { return {float(n->getColor().r), float(n->getColor().g), float(n->getColor().b)}; }
std::vector<float> skew(Node* n) { return {n->getSkewX(), n->getSkewY()}; }

struct IntervalCase {
    std::string name;
    std::function<void(Node*)> setup;
    // A factory rather than a ready action, so the action is built inside the running test and not
    // while the table is being set up.
    std::function<FiniteTimeAction*()> make; // one second long
    Probe probe;
    // Opacity and colour are whole numbers and the fraction is cut off, not rounded: halfway from
    // 255 to 0 is 127.5, expected as 127. The tolerance of 1e-3 is far too small to let 128 pass.
    // This list must be as long as what probe returns.
    std::vector<float> middle;
    // Needs the same length as middle, because the final loop indexes it by the size of the probe
    // result.
    std::vector<float> end;

    friend void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }
};

class IntervalEndStates : public ActionTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(IntervalEndStates, HalfwayAndEnd)
{
    const IntervalCase& c = GetParam();
    Node* target = node();
    c.setup(target);
    run(c.make(), target);
    tick(0.25f, 3); // t = 0, 0.25, 0.5
    std::vector<float> middle = c.probe(target);
    // Fatal on a mismatch, since the loop below indexes both lists with the same counter.
    ASSERT_EQ(middle.size(), c.middle.size());
    for (std::size_t i = 0; i < middle.size(); ++i)
        EXPECT_NEAR(middle[i], c.middle[i], 1e-3) << "value " << i;
    tick(0.25f, 2); // t = 0.75, 1
    std::vector<float> end = c.probe(target);
    for (std::size_t i = 0; i < end.size(); ++i)
        EXPECT_FLOAT_EQ(end[i], c.end[i]) << "value " << i;
    // The fifth tick both reaches t = 1 and takes the finished action out of the manager; no extra
    // tick is needed to clean up.
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(target), 0u);
}

// Some rows traced at t = 0.5. JumpTo makes one jump, so it is at its peak of 40; JumpBy makes two
// and has just landed from the first, leaving half of its rise of 10, which is 5. BezierBy lists
// the end point first, then two control points: y is 3/8 * 100 + 3/8 * 100 + 1/8 * 0 = 75. ScaleBy
// multiplies the start scale, 1.5 * 2 = 3, so halfway is 2.25. RotateTo from 10 to 350 turns by
// -20 and passes 0, yet must read 350 at the end, not -10.
INSTANTIATE_TEST_SUITE_P(
    Actions, IntervalEndStates,
    ::testing::Values(
        IntervalCase{"MoveTo", [](Node* n) { n->setPosition(10, 20); },
                     [] { return MoveTo::create(1, Point(110, -20)); }, position, {60, 0}, {110, -20}},
        IntervalCase{"MoveBy", [](Node* n) { n->setPosition(10, 20); },
                     [] { return MoveBy::create(1, Point(30, -20)); }, position, {25, 10}, {40, 0}},
        IntervalCase{"JumpTo", [](Node*) {}, [] { return JumpTo::create(1, Point(100, 0), 40, 1); }, position,
                     {50, 40}, {100, 0}},
        IntervalCase{"JumpBy", [](Node*) {}, [] { return JumpBy::create(1, Point(60, 10), 20, 2); }, position,
                     {30, 5}, {60, 10}},
        IntervalCase{"BezierBy", [](Node*) {},
                     [] { return BezierBy::create(1, BezierConfig{{100, 0}, {0, 100}, {100, 100}}); }, position,
                     {50, 75}, {100, 0}},
        IntervalCase{"ScaleTo", [](Node*) {}, [] { return ScaleTo::create(1, 2, 3); }, scale, {1.5f, 2}, {2, 3}},
        IntervalCase{"ScaleBy", [](Node* n) { n->setScale(1.5f); }, [] { return ScaleBy::create(1, 2); }, scale,
                     {2.25f, 2.25f}, {3, 3}},
        // Shortest way: through 0, not through 180; ends on the asked angle.
        IntervalCase{"RotateToShortWay", [](Node* n) { n->setRotation(10); },
                     [] { return RotateTo::create(1, 350); }, rotation, {0}, {350}},
        IntervalCase{"RotateToAcross180", [](Node* n) { n->setRotation(170); },
                     [] { return RotateTo::create(1, -170); }, rotation, {180}, {-170}},
        IntervalCase{"RotateBy", [](Node* n) { n->setRotation(10); }, [] { return RotateBy::create(1, 90); },
                     rotation, {55}, {100}},
        IntervalCase{"FadeIn", [](Node*) {}, [] { return FadeIn::create(1); }, opacity, {127}, {255}},
        IntervalCase{"FadeOut", [](Node*) {}, [] { return FadeOut::create(1); }, opacity, {127}, {0}},
        IntervalCase{"FadeTo", [](Node* n) { n->setOpacity(200); }, [] { return FadeTo::create(1, 100); },
                     opacity, {150}, {100}},
        IntervalCase{"TintTo", [](Node* n) { n->setColor(Color3B{255, 0, 100}); },
                     [] { return TintTo::create(1, 0, 128, 255); }, color, {127, 64, 177}, {0, 128, 255}},
        IntervalCase{"TintBy", [](Node* n) { n->setColor(Color3B{255, 100, 30}); },
                     [] { return TintBy::create(1, -55, 100, 0); }, color, {227, 150, 30}, {200, 200, 30}},
        IntervalCase{"SkewTo", [](Node*) {}, [] { return SkewTo::create(1, 30, -10); }, skew, {15, -5}, {30, -10}},
        IntervalCase{"SkewBy", [](Node* n) { n->setSkewX(5); n->setSkewY(5); },
                     [] { return SkewBy::create(1, 10, 20); }, skew, {10, 15}, {15, 25}}),
    [](const ::testing::TestParamInfo<IntervalCase>& testCase) { return testCase.param.name; });

TEST_F(ActionTest, ZeroDurationIntervalLandsInOneStep)
{
    Node* target = node();
    run(MoveTo::create(0, Point(7, 8)), target);
    // An ordinary interval would still be at time 0 after its first tick; with no duration that
    // same tick has to deliver the end position and finish the action.
    tick(0.25f);
    EXPECT_EQ(target->getPosition(), Point(7, 8));
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(target), 0u);
}

// Two blinks in one second make slots of 0.5 s, hidden up to and including the middle of the slot
// and visible after it. Steps of 0.125 thus see hidden at 0, 0.125 and 0.25, visible at 0.375, and
// the same again from 0.5. The step is a binary fraction, so the times add up without rounding
// error.
TEST_F(ActionTest, BlinkTogglesAndStopGivesBackVisibility)
{
    Node* target = node();
    run(Blink::create(1, 2), target);
    std::string seen;
    for (int i = 0; i < 8; ++i) { // t = 0 .. 0.875
        tick(0.125f);
        seen += target->isVisible() ? 'V' : '-';
    }
    EXPECT_EQ(seen, "---V---V");
    // This tick reaches t = 1, which the pattern alone would treat as the hidden start of a slot;
    // the node is visible because the blink gives back its visibility when it ends.
    tick(0.125f);
    EXPECT_TRUE(target->isVisible());

    // Cut short while hidden: visible again.
    run(Blink::create(1, 2), target);
    tick(0.125f, 2);
    // Guards the last check: if the node were visible already, the removal would prove nothing.
    ASSERT_FALSE(target->isVisible());
    manager()->removeAllActionsFromTarget(target);
    EXPECT_TRUE(target->isVisible());
}

// A node that also implements FlipTarget, the interface through which FlipX reaches it, and simply
// records the flags it is given.
class FlippableNode : public Node, public FlipTarget {
public:
    void setFlipX(bool flip) override { flipX = flip; }
    void setFlipY(bool flip) override { flipY = flip; }
    bool flipX = false;
    bool flipY = false;
};

TEST_F(ActionTest, InstantsActOnTheirStepAndReverse)
{
    Node* target = node();
    run(Hide::create(), target);
    EXPECT_TRUE(target->isVisible()) << "instants act on the next step, not when added";
    tick(0.1f);
    EXPECT_FALSE(target->isVisible());
    run(ToggleVisibility::create(), target);
    tick(0.1f);
    EXPECT_TRUE(target->isVisible());
    // The reverse of Show hides, so a node that is visible at this point ends up hidden.
    run(Show::create()->reverse(), target);
    tick(0.1f);
    EXPECT_FALSE(target->isVisible());
    run(Place::create(Point(3, 4)), target);
    tick(0.1f);
    EXPECT_EQ(target->getPosition(), Point(3, 4));

    RefPtr<FlippableNode> flippable(new FlippableNode());
    // RefPtr holds a reference of its own, so this gives up the one that came with new and leaves
    // the pointer as owner.
    flippable->release();
    EXPECT_TRUE(flippable->init());
    run(FlipX::create(true), flippable.get());
    tick(0.1f);
    EXPECT_TRUE(flippable->flipX);
    // Reversing a flip to true sets the flag to false, whatever state the target had before.
    run(FlipX::create(true)->reverse(), flippable.get());
    tick(0.1f);
    EXPECT_FALSE(flippable->flipX);
    run(FlipX::create(true), target); // not flippable: left alone
    tick(0.1f);
}

} // namespace
} // namespace actionstest
