/*
 * Checks the weighted roll and the small geometry and node helpers by their results. The rolls use
 * a fixed seed, so a run can be repeated. The node test resets the shared director before and
 * after because the window size is read from it.
 */
#include "framework/QMArray.h"
#include "framework/QMData.h"
#include "framework/QMFunctions.h"

#include "engine/platform/Director.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using engine::Point;

TEST(FunctionsRollTest, ZeroWeightIsNeverChosen)
{
    // Index 0 has weight 1 of 4 and index 2 has 3 of 4, so 2000 rolls are ample to see both, while
    // index 1 must not turn up.
    srand48(12345);
    const int weights[] = {1, 0, 3};
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(QMRoll(weights, 3));
    EXPECT_EQ(seen, (std::set<int>{0, 2}));

    const int none[] = {0, 0};
    // With a total weight of zero, or no entries at all, there is nothing to choose and the result
    // is -1.
    EXPECT_EQ(QMRoll(none, 2), -1);
    EXPECT_EQ(QMRoll(none, 0), -1);
}

TEST(FunctionsRollTest, PairListGivesTheChosenValue)
{
    srand48(7);
    auto* pairs = new QMArray();
    // The list alternates value and weight: 10 weighs 0, 20 weighs 5 and 30 weighs 0, so 20 is the
    // only possible result.
    for (int n : {10, 0, 20, 5, 30, 0}) {
        auto* number = new QMData(n);
        pairs->m_array->addObject(number);
        number->release();
    }
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(QMRoll(pairs), 20);
    pairs->release();
}

TEST(FunctionsGeometryTest, DistancesRangesAndAngles)
{
    EXPECT_FLOAT_EQ(QMPointDistance(Point(0, 0), Point(3, 4)), 5);

    struct Range {
        Point a, b;
        float range;
        bool inside;
    };
    // A negative range means no limit. Each axis is compared separately, so (5, -5) is inside
    // range 5 although it is about 7.07 away, and 5.9 still passes while 6 does not.
    const Range ranges[] = {
        {{0, 0}, {100, 100}, -1, true}, {{0, 0}, {5, -5}, 5, true},   {{0, 0}, {5.9f, 0}, 5, true},
        {{0, 0}, {6, 0}, 5, false},     {{0, 0}, {0, -7}, 5, false},
    };
    for (const Range& r : ranges)
        EXPECT_EQ(QMIsPointInSquareRange(r.a, r.b, r.range), r.inside) << r.b.x << "," << r.b.y;

    struct Angle {
        Point b;
        float degrees;
    };
    // The sign is opposite to the usual mathematical angle, and (-1, 1) keeps its own quadrant at
    // -135. An x difference of 0.5 gives 0, where the plain arctangent would be about -87.
    const Angle angles[] = {
        {{1, 1}, -45}, {{1, -1}, 45}, {{2, 0}, 0}, {{0.5f, 10}, 0}, {{-1, 1}, -135},
    };
    for (const Angle& a : angles)
        EXPECT_NEAR(QMAngleForTwoPoint(Point(0, 0), a.b), a.degrees, 1e-4) << a.b.x << "," << a.b.y;
}

TEST(FunctionsGeometryTest, NodesAndRectangles)
{
    engine::Director::getInstance()->reset();
    EXPECT_EQ(QMWinSize(), (engine::Size{1136, 640}));

    engine::Node* parent = engine::Node::create();
    engine::Node* oldNode = engine::Node::create();
    engine::Node* newNode = engine::Node::create();
    oldNode->setContentSize(engine::Size(30, 50));
    EXPECT_EQ(QMMiddlePos(oldNode), Point(15, 25));
    oldNode->setPosition(Point(7, 9));
    parent->addChild(oldNode);
    // The new node takes over both the parent and the position, and the old one ends up without a
    // parent.
    QMReplaceControlWithSamePosition(newNode, oldNode);
    EXPECT_EQ(newNode->getParent(), parent);
    EXPECT_EQ(newNode->getPosition(), Point(7, 9));
    EXPECT_EQ(oldNode->getParent(), nullptr);

    std::vector<engine::Rect> rects = {{30, 0, 1, 1}, {10, 5, 1, 1}, {20, 0, 1, 1}};
    std::vector<engine::Rect> out;
    QMSliceRects(rects, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].origin.x, 10);
    EXPECT_EQ(out[1].origin.x, 20);
    EXPECT_EQ(out[2].origin.x, 30);
    EXPECT_EQ(rects[0].origin.x, 10) << "sorted in place too";
    engine::Director::getInstance()->reset();
}
