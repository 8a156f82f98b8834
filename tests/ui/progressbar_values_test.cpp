/*
 * Checks progress bars by their label text, rectangles and positions, not by drawn pixels. Plain
 * bars are built from sprites cut out of one white picture, nine-slice bars from frames registered
 * by name. setProgress takes effect at once, while progressTo needs the bar in a running scene and
 * frames to move it. Values above the maximum are cut to the maximum on both ways.
 */
#include "ui_support.h"

#include "ui/QMProgressBar.h"
#include "ui/QMProgressBarScale9.h"

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/Scale9Sprite.h"

#include <vector>

using namespace engine;

namespace {

// One 128 x 32 picture: the background (120 x 20), the bar (100 x 10) and
// the head (8 x 10) are rectangles of it.
class ProgressBarTest : public uitest::UiGLTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, because the texture can be made only after its GL
        // setup.
        UiGLTest::SetUp();
        std::vector<unsigned char> rgba(128 * 32 * 4, 255);
        m_texture = Texture2D::createWithImage(Image::createWithRawData(rgba.data(), 128, 32, false));
        ASSERT_TRUE(m_texture);
    }
    QMProgressBar* bar(QMProgressBarStyle style, unsigned max, bool withHead = true)
    {
        Sprite* background = Sprite::createWithTexture(m_texture.get(), Rect(0, 0, 120, 20));
        Sprite* fill = Sprite::createWithTexture(m_texture.get(), Rect(0, 20, 100, 10));
        Sprite* head = withHead ? Sprite::createWithTexture(m_texture.get(), Rect(110, 20, 8, 10)) : nullptr;
        return QMProgressBar::progressBarWithBgAndSize(background, fill, head, style, "Arial", 12, max);
    }

    RefPtr<Texture2D> m_texture;
};

// Collects the position of each reached point in the array given to setBreakPoints, not its
// progress value.
struct Breaks : Ref {
    std::vector<int> indexes;
    void onBreak(QMProgressBar*, int index) { indexes.push_back(index); }
};

TEST_F(ProgressBarTest, LabelsFollowTheStyle)
{
    // 80 is cut to the maximum of 50, and 12.7 loses its fraction. 1 of 3 is 33.3 percent, shown
    // as 33%, and a maximum of 0 gives 0% without a division by zero. Time left is 90 - 30 = 60
    // seconds, shown as 01:00.
    struct Case {
        QMProgressBarStyle style;
        unsigned max;
        float progress;
        const char* text;
    } cases[] = {
        {QMProgressBarStyleValue, 50, 80, "50/50"},
        {QMProgressBarStyleValue, 50, 12.7f, "12/50"},
        {QMProgressBarStylePercent, 3, 1, "33%"},
        {QMProgressBarStylePercent, 0, 0, "0%"},
        {QMProgressBarStyleTimeLeft, 90, 30, "01:00"},
    };
    for (const Case& c : cases) {
        QMProgressBar* progress = bar(c.style, c.max);
        ASSERT_NE(progress, nullptr);
        progress->setProgress(c.progress);
        EXPECT_EQ(progress->getLabel()->getString(), c.text) << c.text;
    }
    EXPECT_EQ(bar(QMProgressBarStyleNoLabel, 10)->getLabel(), nullptr);
}

TEST_F(ProgressBarTest, BarIsCutToTheProgressAndTheHeadRidesItsEnd)
{
    QMProgressBar* progress = bar(QMProgressBarStyleValue, 50);
    EXPECT_EQ(progress->getContentSize(), Size(120, 20));
    EXPECT_FALSE(progress->isIgnoreAnchorPointForPosition());

    progress->setProgress(80);
    EXPECT_EQ(progress->getProgress(), 50);
    EXPECT_EQ(progress->getBar()->getTextureRect(), Rect(0, 20, 100, 10));

    // 25 of 50 is half, so the picture is cut to 50 of its 100 points, while the sprite keeps its
    // full content size.
    progress->setProgress(25);
    EXPECT_EQ(progress->getBar()->getTextureRect(), Rect(0, 20, 50, 10));
    EXPECT_EQ(progress->getBar()->getContentSize(), Size(100, 10));
    // With the sprite at x 25, the picture's left corner has to lie 25 points left of the anchor
    // point for the sum below to be 0.
    EXPECT_EQ(progress->getBar()->getPositionX(), 25);
    // The cut picture spans 0 to 50 in the bar.
    EXPECT_EQ(progress->getBar()->getQuad().bl.vertices.x - progress->getBar()->getAnchorPointInPoints().x +
                  progress->getBar()->getPositionX(),
              0);
    EXPECT_TRUE(progress->getHead()->isVisible());
    // 49 is one less than the filled width of 50, and 10 is half the background's height of 20.
    EXPECT_EQ(progress->getHead()->getPosition(), Point(49, 10));

    progress->setProgress(3); // 6 points: narrower than the head
    EXPECT_FALSE(progress->getHead()->isVisible());

    progress->setProgress(50);
    // Lowering the maximum below the current value pulls the progress down with it, and the label
    // follows both.
    progress->setProgressMax(20);
    EXPECT_EQ(progress->getProgress(), 20);
    EXPECT_EQ(progress->getLabel()->getString(), "20/20");
}

TEST_F(ProgressBarTest, AnimationCallsEachBreakPointOnceAndStopsAtTheTarget)
{
    Scene* scene = runScene();
    QMProgressBar* progress = bar(QMProgressBarStyleValue, 100);
    scene->addChild(progress);
    Breaks breaks;
    int points[] = {30, 60};
    progress->setBreakPoints(points, 2, &breaks, qmprogressbreak_selector(Breaks::onBreak));

    progress->progressTo(100, 1);
    // Half of the one-second run brings the bar to about 50, past the point at 30 but short of the
    // one at 60.
    frames(30);
    EXPECT_EQ(breaks.indexes, std::vector<int>{0});
    EXPECT_TRUE(progress->isAnimating());
    frames(40);
    EXPECT_EQ(breaks.indexes, (std::vector<int>{0, 1}));
    EXPECT_EQ(progress->getProgress(), 100);
    EXPECT_FALSE(progress->isAnimating());

    // Beyond max: one second to max; a second call aiming at max is ignored.
    progress->setProgress(0);
    progress->progressTo(500, 10);
    frames(30);
    progress->progressTo(900, 10);
    // 61 frames since the first call are enough for its one-second run. Had the second call
    // started the run afresh, the bar would still be short of 100 here.
    frames(31);
    EXPECT_EQ(progress->getProgress(), 100);
    // Setting the progress back to 0 made both points count again, so the second run adds 0 and 1
    // once more.
    EXPECT_EQ(breaks.indexes, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(ProgressBarTest, NineSliceBarStretchesAndGivesUpItsCaps)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // The nine-slice factory looks its pictures up by name, so both frames have to be in the cache
    // before it is called.
    cache->addSpriteFrame(SpriteFrame::createWithTexture(m_texture.get(), Rect(0, 0, 100, 20)), "pb_test_bg.png");
    cache->addSpriteFrame(SpriteFrame::createWithTexture(m_texture.get(), Rect(0, 20, 20, 10)), "pb_test_bar.png");
    QMProgressBarScale9* progress =
        QMProgressBarScale9::progressBarWithBgAndSize("pb_test_bg.png", "pb_test_bar.png", Rect(4, 0, 12, 10), 10);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->getBar()->getPreferredSize(), Size(0, 10));

    // The frame is 20 wide and the insets start at 4 with a width of 12, which leaves a 4-point
    // cap on each side. 5 of 10 fills 50 of the 100 points.
    progress->setProgress(5);
    EXPECT_EQ(progress->getBar()->getCapInsets(), Rect(4, 0, 12, 10));
    EXPECT_EQ(progress->getBar()->getPreferredSize(), Size(50, 10));
    progress->setProgress(0.5f); // 5 points, less than the two 4-point caps
    // 5 + 15 is the frame's whole width of 20, so no right cap is left and the left one is as wide
    // as the bar itself.
    EXPECT_EQ(progress->getBar()->getCapInsets(), Rect(5, 0, 15, 10));
    EXPECT_EQ(progress->getBar()->getPreferredSize(), Size(5, 10));
    progress->setProgress(50);
    EXPECT_EQ(progress->getProgress(), 10);
    EXPECT_EQ(progress->getBar()->getPreferredSize(), Size(100, 10));

    // The cache is shared by the whole process and would carry these names into later tests.
    cache->removeSpriteFrameByName("pb_test_bg.png");
    cache->removeSpriteFrameByName("pb_test_bar.png");
}

} // namespace
