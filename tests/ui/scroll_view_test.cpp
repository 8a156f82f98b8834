/*
 * Drives a real scroll view with injected touches and frames drawn by hand, and checks where its
 * container ends up and what its delegate hears. SetUp puts a 200 x 200 view into a running scene;
 * a test then sizes the container through content(), moves it by drag() or an offset call, and
 * runs frames() so that glides, spring-backs and animated moves can progress. Offsets are the
 * container's position, so content larger than the view has negative lower limits. The listener's
 * x positions turn motion into steps that can be compared.
 */
#include "ui_support.h"

#include "ui/SimpleScrollView.h"
#include "ui/SimpleScrollViewDelegate.h"

#include "engine/input/InputInjection.h"
#include "engine/platform/Director.h"
#include "engine/platform/Settings.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::input;

namespace {

class Listener : public SimpleScrollViewDelegate {
public:
    void scrollViewWillBeginDragging(SimpleScrollView*) override { ++begins; }
    void scrollViewDidEndDragging(SimpleScrollView*) override { ++ends; }
    void scrollViewIsScrolling(SimpleScrollView* view) override { xs.push_back(view->getContainer()->getPositionX()); }

    // Steps between consecutive reports from index `from` on.
    std::vector<float> steps(std::size_t from) const
    {
        std::vector<float> out;
        // The first difference is against xs[from] itself: reports -1040, -1068.5 and -1095.575
        // with `from` at the first give -28.5 and -27.075. With nothing after `from` the result is
        // empty.
        for (std::size_t i = from + 1; i < xs.size(); ++i)
            out.push_back(xs[i] - xs[i - 1]);
        return out;
    }
    int begins = 0;
    int ends = 0;
    std::vector<float> xs;
};

// A 200 x 200 view whose bottom-left corner is at (100, 100).
class ScrollView : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Settings are shared by the tests of a process, so TearDown puts this value back; 320 is
        // used when none was stored.
        m_savedDpi = Settings::shared().getString("deviceDpi", "320");
        scene = runScene();
        view = SimpleScrollView::create(Size(200, 200));
        view->setAnchorPoint(Point(0, 0));
        view->setPosition(Point(100, 100));
        view->setDelegate(&listener);
        scene->addChild(view);
    }
    void TearDown() override
    {
        Settings::shared().set("deviceDpi", m_savedDpi);
        UiTest::TearDown();
    }
    void content(float width, float height)
    {
        view->getContainer()->setContentSize(Size(width, height));
        view->reload();
    }
    // A drag by the given moves from the view's centre, then a release.
    void drag(const std::vector<Point>& moves, bool release = true)
    {
        // The view spans 100 to 300 both ways, hence this centre. With `release` false touch 1
        // stays down and the test goes on with it.
        Point at(200, 200);
        injectTouchBegan(1, at.x, at.y);
        for (const Point& move : moves) {
            at = at + move;
            injectTouchMoved(1, at.x, at.y);
        }
        if (release)
            injectTouchEnded(1, at.x, at.y);
        frames(1);
    }
    Point offset() const { return view->getContainer()->getPosition(); }

    Scene* scene = nullptr;
    SimpleScrollView* view = nullptr;
    Listener listener;

private:
    std::string m_savedDpi;
};

// Where the content is larger, the lower limit is view size minus scaled content size; where it is
// smaller, that difference is the upper limit. The other limit is 0. The first case gives 200 -
// 400 = -200 and 200 - 300 = -100; 100 x 50 at scale 2 counts as 200 x 100, which leaves 0 and
// 100.
TEST_F(ScrollView, LimitsFollowTheContainerSizeAndScale)
{
    struct Case {
        Size size;
        float scale;
        Point min, max;
    } cases[] = {
        {Size(400, 300), 1, Point(-200, -100), Point(0, 0)},
        {Size(100, 50), 1, Point(0, 0), Point(100, 150)},
        {Size(200, 200), 1, Point(0, 0), Point(0, 0)},
        {Size(100, 50), 2, Point(0, 0), Point(0, 100)},
    };
    for (const Case& c : cases) {
        view->getContainer()->setScale(c.scale);
        content(c.size.width, c.size.height);
        EXPECT_EQ(view->getMinContentOffset(), c.min) << c.size.width << "x" << c.size.height;
        EXPECT_EQ(view->getMaxContentOffset(), c.max) << c.size.width << "x" << c.size.height;
    }

    // In a horizontal view both y limits are the container's current y, although content 300 high
    // could otherwise go down to -100.
    view->getContainer()->setScale(1);
    view->getContainer()->setPositionY(-40);
    view->setDirection(SScrollViewDirectionHorizontal);
    content(400, 300);
    EXPECT_EQ(view->getMinContentOffset().y, -40);
    EXPECT_EQ(view->getMaxContentOffset().y, -40);
}

TEST_F(ScrollView, PastTheLeftLimitTheDragIsDampedButComingBackIsNot)
{
    content(400, 300);
    // The left limit is 200 - 400 = -200. The first move lands exactly on it, so the second still
    // counts in full: -200 - 50 = -250.
    drag({Point(-200, 0), Point(-50, 0)}, false);
    EXPECT_FLOAT_EQ(offset().x, -250) << "the first move started inside the limits";
    // The finger was at x -50, so this is another -50, but from beyond the limit a fifth of it
    // counts: -250 - 10 = -260. The way back by +50 counts in full and gives -210.
    injectTouchMoved(1, -100, 200);
    frames(1);
    EXPECT_FLOAT_EQ(offset().x, -260);
    injectTouchMoved(1, -50, 200);
    frames(1);
    EXPECT_FLOAT_EQ(offset().x, -210);

    injectTouchBegan(2, 200, 200);
    injectTouchMoved(2, 250, 200);
    frames(1);
    EXPECT_EQ(listener.begins, 1) << "a second touch while one is down is not claimed";
    EXPECT_FLOAT_EQ(offset().x, -210);
}

TEST_F(ScrollView, GlideDecaysByFivePercentInsideAndSeventyPastALimit)
{
    content(2000, 200);
    // Steps of the glide after a drag whose last move was -30.
    auto flick = [this](float from) {
        view->setContentOffset(Point(from, 0));
        // The touch is kept down so that the last report before the release is the drag's own end,
        // from which the glide's steps are measured. The end is injected at 200 - 10 - 30 = 160,
        // where the finger already is, so it adds no movement.
        drag({Point(-10, 0), Point(-30, 0)}, false);
        std::size_t released = listener.xs.size() - 1;
        injectTouchEnded(1, 160, 200);
        frames(3);
        return listener.steps(released);
    };

    // The glide carries on from the last move: -30 * 0.95 = -28.5, then -27.075, then about
    // -25.72.
    std::vector<float> steps = flick(-1000);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_NEAR(steps[0], -30 * 0.95f, 1e-3);
    EXPECT_NEAR(steps[1] / steps[0], 0.95f, 1e-4);
    EXPECT_NEAR(steps[2] / steps[1], 0.95f, 1e-4);

    // Flung over the left edge (-1800, reached by the last move): each step
    // past it is 0.3 of the one before.
    steps = flick(-1790);
    ASSERT_GE(steps.size(), 2u);
    EXPECT_NEAR(steps[0], -30 * 0.3f, 1e-3);
    EXPECT_NEAR(steps[1], -30 * 0.3f * 0.3f, 1e-3);
}

TEST_F(ScrollView, SpringsBackAndComesToRest)
{
    content(100, 50); // may move within 0..100, 0..150
    drag({Point(80, 0), Point(60, 0), Point(20, 0)});
    EXPECT_GT(offset().x, 100);
    frames(120);
    // The container may rest a little off the limit, by up to 2 / 0.3 or about 6.67 points.
    EXPECT_NEAR(offset().x, 100, 2 / 0.3f);
    EXPECT_LE(offset().x - 100, 7.0f);
    EXPECT_EQ(view->getScrollDelta(), Point::ZERO);
    std::size_t reports = listener.xs.size();
    frames(10);
    EXPECT_EQ(listener.xs.size(), reports) << "both timers stopped";
    EXPECT_EQ(listener.ends, 1);

    // As large as the view: it can only be pulled, and comes back to 0.
    content(200, 200);
    // Both limits are 0 now, so a pull either way ends outside them.
    view->setContentOffset(Point::ZERO);
    drag({Point(-50, 0)});
    frames(120);
    EXPECT_NEAR(offset().x, 0, 7);
}

TEST_F(ScrollView, GlideStopsAtTheInchThresholdOfTheDeviceDpi)
{
    content(100000, 200);
    for (int dpi : {320, 32}) {
        Settings::shared().set("deviceDpi", std::to_string(dpi));
        // This is 2 points at 320 dpi and 0.2 at 32. A fling of 20 falls to 2 after 45 steps of
        // 0.95 and to 0.2 after 90, well within the 400 frames below.
        float threshold = 0.00625f * static_cast<float>(dpi); // points at one pixel per point
        view->setContentOffset(Point(-50000, 0));
        listener.xs.clear();
        drag({Point(-10, 0), Point(-20, 0)});
        // drag() has already drawn a frame after the release, so this index may lie inside the
        // glide. That does not matter here, as the checks use the last two steps: the final one is
        // at or under the threshold, the one before it still above.
        std::size_t released = listener.xs.size() - 1;
        frames(400);
        std::vector<float> steps = listener.steps(released);
        ASSERT_GE(steps.size(), 2u);
        EXPECT_LE(std::fabs(steps.back()), threshold) << dpi;
        EXPECT_GT(std::fabs(steps[steps.size() - 2]), threshold) << dpi;
        EXPECT_EQ(view->getScrollDelta(), Point::ZERO);
    }
}

TEST_F(ScrollView, SetOffsetClampsAndReports)
{
    content(400, 300);
    // Each axis is clamped on its own: -900 becomes -200 and 50 becomes 0.
    view->setContentOffset(Point(-900, 50));
    EXPECT_EQ(offset(), Point(-200, 0));
    EXPECT_EQ(listener.xs.size(), 1u);

    view->setContentOffsetInDuration(Point(-100, -50), 0);
    EXPECT_EQ(offset(), Point(-100, -50));
    frames(3);
    EXPECT_EQ(listener.xs.size(), 1u) << "an immediate placement reports nothing";

    view->setContentOffsetInDuration(Point(-150, 0), 0.2f);
    // 0.2 s is 12 frames of 1/60 s, so 20 frames cover the move. The count below includes the
    // single report from setContentOffset().
    frames(20);
    EXPECT_EQ(offset(), Point(-150, 0));
    std::size_t reports = listener.xs.size();
    EXPECT_GT(reports, 10u);
    frames(5);
    EXPECT_EQ(listener.xs.size(), reports) << "the timer ends with the move";
}

TEST_F(ScrollView, TouchDuringAnAnimatedMoveStopsItAndItsTimer)
{
    content(400, 300);
    view->setContentOffsetInDuration(Point(-200, 0), 1);
    // A quarter of the one-second move. The 60 resting frames further down would complete it if it
    // were still running.
    frames(15);
    injectTouchBegan(1, 200, 200);
    frames(1);
    Point stoppedAt = offset();
    EXPECT_GT(stoppedAt.x, -200);
    std::size_t reports = listener.xs.size();
    frames(60); // the finger rests
    EXPECT_EQ(offset(), stoppedAt);
    EXPECT_EQ(listener.xs.size(), reports) << "nothing scrolls while the finger rests";
}

TEST_F(ScrollView, HorizontalViewIgnoresVerticalDrags)
{
    view->setDirection(SScrollViewDirectionHorizontal);
    // A height of 600 would leave 400 points of vertical room, so it is the direction that holds y
    // at 0.
    content(400, 600);
    drag({Point(0, -40), Point(0, -40)});
    frames(60);
    EXPECT_EQ(offset(), Point::ZERO);
}

TEST_F(ScrollView, TouchesOutsideOrOnAHiddenViewAreRefused)
{
    content(400, 300);
    // This point lies outside the view's square from 100 to 300. The second tap is inside it, but
    // the view is hidden by then.
    injectTap(1, 50, 50);
    frames(1);
    view->setVisible(false);
    injectTap(1, 200, 200);
    frames(1);
    EXPECT_EQ(listener.begins, 0);
}

TEST_F(ScrollView, FocusBringsAContainerPointUnderTheWindowCentre)
{
    content(2000, 1000);
    // The window centre (568, 320) is (468, 220) in the container at rest.
    view->focusOnContainerPoint(Point(700, 250), 0);
    // 468 - 700 = -232 and 220 - 250 = -30, both within the limits of -1800 and -800, so nothing
    // is clamped. With a duration of 0 no frame has to be drawn first.
    EXPECT_EQ(offset(), Point(-232, -30));
}

} // namespace

// Made as the main screen makes it (window-sized, added at the origin,
// nothing else set), the view covers the window: a centre anchor would put
// its clipping and its touches on the window's lower-left quarter.
TEST_F(ScrollView, AViewLeftAtTheOriginCoversItsSizeFromThere)
{
    Size win = Director::getInstance()->getWinSize();
    SimpleScrollView* plain = SimpleScrollView::create(win, nullptr);
    scene->addChild(plain);
    const Rect rect = plain->getViewRect();
    EXPECT_EQ(rect.origin, Point(0, 0));
    EXPECT_EQ(rect.size, win);
    EXPECT_EQ(plain->convertToWorldSpace(Point(0, 0)), Point(0, 0));
}
