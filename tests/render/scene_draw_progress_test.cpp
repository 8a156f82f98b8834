/*
 * Checks how a progress timer reveals part of a picture, by drawing an all-white image and probing
 * pixels on both sides of the expected edge. Each test places a timer in a scene through timerAt,
 * shows the scene and, where the picture matters, grabs the screen before reading colours. Screen
 * y grows upwards. The last test leaves pixels aside and lets an action change the percentage over
 * a run of frames.
 */
#include "scene_draw_support.h"

#include "engine/actions/ProgressTo.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using rendertest::colorNear;
using namespace scenedraw;

namespace {

class ProgressDrawTest : public SceneDrawTest {
protected:
    void SetUp() override
    {
        SceneDrawTest::SetUp();
        m_file = rendertest::tempDir("pictures") + "white.png";
        ASSERT_TRUE(writePng(m_file, 100, 100, [](int, int) { return kWhite; }));
    }

    ProgressTimer* timerAt(Scene* scene, Point position)
    {
        ProgressTimer* timer = ProgressTimer::create(Sprite::create(m_file));
        EXPECT_NE(timer, nullptr);
        timer->setPosition(position);
        scene->addChild(timer);
        return timer;
    }

    std::string m_file;
};

TEST_F(ProgressDrawTest, BarFromTheLeftShowsItsPercentage)
{
    Scene* scene = Scene::create();
    ProgressTimer* timer = timerAt(scene, Point(200, 200));
    timer->setType(ProgressTimer::Type::Bar);
    // Midpoint x 0 fixes the bar to the left edge, and a change rate of (1, 0) shrinks it in x
    // only, leaving its full height visible.
    timer->setMidpoint(Point(0, 0));
    timer->setBarChangeRate(Point(1, 0));
    timer->setPercentage(50);
    EXPECT_EQ(timer->getContentSize(), Size(100, 100));
    show(scene);
    grab();
    // The picture spans x 150..250; half of it is x 150..200.
    EXPECT_TRUE(colorNear(at(152, 200), kWhite, 2));
    EXPECT_TRUE(colorNear(at(197, 240), kWhite, 2));
    EXPECT_TRUE(colorNear(at(203, 200), kClear));
    EXPECT_TRUE(colorNear(at(245, 160), kClear));

    // Reversed, the bar shows what is left.
    timer->setReverseDirection(true);
    frame();
    grab();
    // At 50 percent the visible half moves to x 200..250, so the two outer probes swap colours.
    EXPECT_TRUE(colorNear(at(152, 200), kClear));
    EXPECT_TRUE(colorNear(at(245, 200), kWhite, 2));
}

TEST_F(ProgressDrawTest, RadialSweepsClockwiseFromTwelveOrBackwardsWhenReversed)
{
    struct Case {
        float percentage;
        bool reverse;
        bool topRight, bottomRight, bottomLeft, topLeft;
    };
    const Case cases[] = {
        {25, false, true, false, false, false},
        {25, true, false, false, false, true},
        {75, false, true, true, true, false},
        {0, false, false, false, false, false},
        {100, false, true, true, true, true},
    };
    for (const Case& c : cases) {
        Scene* scene = Scene::create();
        // No type is set, so this test relies on a new timer being radial.
        ProgressTimer* timer = timerAt(scene, Point(300, 300));
        timer->setReverseDirection(c.reverse);
        timer->setPercentage(c.percentage);
        show(scene);
        grab();
        auto shown = [](bool on) { return on ? kWhite : kClear; };
        SCOPED_TRACE(testing::Message() << c.percentage << (c.reverse ? " reversed" : ""));
        // The picture spans 250..350 both ways. Probes 30 from the centre on the diagonals stay
        // well away from the sweep's edges at 25 and 75 percent.
        EXPECT_TRUE(colorNear(at(330, 330), shown(c.topRight), 2));
        EXPECT_TRUE(colorNear(at(330, 270), shown(c.bottomRight), 2));
        EXPECT_TRUE(colorNear(at(270, 270), shown(c.bottomLeft), 2));
        EXPECT_TRUE(colorNear(at(270, 330), shown(c.topLeft), 2));
    }
}

TEST_F(ProgressDrawTest, ProgressToActionDrivesThePercentage)
{
    Scene* scene = Scene::create();
    ProgressTimer* timer = timerAt(scene, Point(300, 300));
    show(scene);
    timer->runAction(ProgressTo::create(1.0f, 50));
    // The action lasts 1.0 second, so 70 frames must add up to at least that for the percentage to
    // land exactly on 50.
    frames(70);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 50);
    // Clamped to 0..100.
    timer->setPercentage(140);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
}

} // namespace
