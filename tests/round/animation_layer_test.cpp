/*
 * Checks the layer that is drawn both on screen and into a video, together with its progress bar
 * and the ring of blinking bulbs. beforeRender puts the layer into its video form: it moves,
 * shrinks and flips it, hides the bar and hands the recording program to the avatars. afterRender
 * undoes this and shows the bar, even when no beforeRender came first. The drawing tests render
 * the tree in each form and read back single pixels, so a wrong position, flip or colour order
 * shows up as a wrong colour.
 */
#include "round_support.h"

#include "round/AnimationLayer.h"
#include "round/GameProgressBar.h"
#include "round/LedLayer.h"

#include "engine/render/GLProgram.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

using roundtest::RoundGLTest;

constexpr int W = 1136;
constexpr int H = 640;

using AnimationLayerTest = RoundGLTest;

TEST_F(AnimationLayerTest, CoversTheWindowWithTheBarAboveAndAvatarsOnTop)
{
    AnimationLayer* layer = AnimationLayer::create();
    ASSERT_NE(layer, nullptr);
    layer->setPosition(0, H);
    // With its position at (0, H) the box still starts at (0, 0), so the layer hangs from its
    // top-left corner. The video arithmetic further down depends on that.
    EXPECT_EQ(layer->boundingBox(), Rect(0, 0, W, H));
    ASSERT_NE(layer->getRecordingProgram(), nullptr);

    GameProgressBar* bar = layer->getProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), layer);
    EXPECT_EQ(bar->getZOrder(), 2);
    EXPECT_EQ(bar->getPosition(), Point(W / 2 + 30, H - 80));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(layer->getAvatarContainer()->getZOrder(), 3);

    layer->setProgressBarLenth(90);
    EXPECT_FLOAT_EQ(bar->getTotalLenth(), 90);

    Node* avatar = Node::create();
    layer->addAvatar(avatar);
    EXPECT_EQ(avatar->getParent(), layer->getAvatarContainer());

    // The setter holds the bar it is given, and only that one.
    const unsigned held = bar->getReferenceCount();
    layer->setProgressBar(bar);
    EXPECT_EQ(bar->getReferenceCount(), held);
    RefPtr<GameProgressBar> other(GameProgressBar::create());
    const unsigned otherHeld = other->getReferenceCount();
    layer->setProgressBar(other.get());
    EXPECT_EQ(bar->getReferenceCount(), held - 1);
    EXPECT_EQ(other->getReferenceCount(), otherHeld + 1);
}

// A red square near the window's top-left corner, drawn on screen and into
// the video: upside down on the video area, red and blue exchanged.
TEST_F(AnimationLayerTest, SwitchesToTheVideoFormAndBack)
{
    setVideoSize(568, 320); // half the window, same shape
    AnimationLayer* layer = AnimationLayer::create();
    ASSERT_NE(layer, nullptr);
    layer->setPosition(0, H);
    Sprite* square = flatSprite(Color4B(255, 0, 0, 255), 40, 40);
    square->setPosition(100, 540);
    layer->addAvatar(square);
    layer->afterRender(); // the round shows the bar from the first recorded frame on

    std::vector<unsigned char> screen = render(layer, W, H);
    ASSERT_FALSE(screen.empty());
    // The square is 40 points wide around (100, 540), so this reads its middle, while (100, 100)
    // reads empty background.
    EXPECT_TRUE(near(pixel(screen, W, 100, 540), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(pixel(screen, W, 100, 100), Color4B(0, 0, 0, 255)));
    // The bar's middle is at (598, 560), so this point lies 98 to the left of it, on the bar's
    // body.
    EXPECT_FALSE(near(pixel(screen, W, 500, 560), Color4B(0, 0, 0, 255))) << "the timer bar shows on screen";

    layer->beforeRender();
    EXPECT_FALSE(layer->getProgressBar()->isVisible());
    EXPECT_EQ(layer->getPosition(), Point(0, 0));
    EXPECT_FLOAT_EQ(layer->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(layer->getScaleY(), -0.5f);
    // Both axes shrink by one half here, so the avatars need no correction of their shape.
    EXPECT_FLOAT_EQ(layer->getAvatarContainer()->getScaleX(), 1);
    EXPECT_EQ(square->getShaderProgram(), layer->getRecordingProgram());

    std::vector<unsigned char> video = render(layer, 568, 320);
    // From the layer's top-left corner, x becomes 100 * 0.5 = 50 and y becomes (540 - 640) * -0.5
    // = 50. The blue channel carries the square's red because the recording program swaps the two.
    ASSERT_FALSE(video.empty());
    // Window (100, 540) lands at video (50, 50) counted from the texture's
    // bottom row, which the recorder takes as the picture's top.
    EXPECT_TRUE(near(pixel(video, 568, 50, 50), Color4B(0, 0, 255, 255)));
    // Row 270 is where the square would land without the flip, 540 / 2.
    EXPECT_TRUE(near(pixel(video, 568, 50, 270), Color4B(0, 0, 0, 255)));
    // This is the screen point (500, 560) checked earlier, carried over the same way: 500 / 2 =
    // 250 and (640 - 560) / 2 = 40.
    EXPECT_TRUE(near(pixel(video, 568, 250, 40), Color4B(0, 0, 0, 255))) << "no timer bar in the video";

    layer->afterRender();
    EXPECT_TRUE(layer->getProgressBar()->isVisible());
    EXPECT_EQ(layer->getPosition(), Point(0, H));
    EXPECT_FLOAT_EQ(layer->getScaleX(), 1);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 1);
    // A null program stands for the default one, so the recording program must not stay behind on
    // the avatar.
    EXPECT_EQ(square->getShaderProgram(), nullptr);
    std::vector<unsigned char> again = render(layer, W, H);
    EXPECT_TRUE(near(pixel(again, W, 100, 540), Color4B(255, 0, 0, 255)));
}

TEST_F(AnimationLayerTest, AvatarsKeepTheirShapeInAVideoOfAnotherAspect)
{
    setVideoSize(640, 480);
    AnimationLayer* layer = AnimationLayer::create();
    ASSERT_NE(layer, nullptr);
    layer->beforeRender();
    // The width shrinks to about 0.563 and the height to 0.75, which would squeeze the avatars.
    // The container's own x scale of 0.75 / 0.563, about 1.33, brings them back to 0.75 on both
    // axes.
    EXPECT_FLOAT_EQ(layer->getScaleX(), 640.0f / W);
    EXPECT_FLOAT_EQ(layer->getScaleY(), -480.0f / H);
    EXPECT_FLOAT_EQ(layer->getAvatarContainer()->getScaleX(), (480.0f / H) / (640.0f / W));
    layer->afterRender();
    EXPECT_FLOAT_EQ(layer->getAvatarContainer()->getScaleX(), 1);
}

TEST_F(AnimationLayerTest, WithoutItsShaderTheVideoFormKeepsTheDefaultPrograms)
{
    // The app's pictures without its shaders: a resource root that holds
    // only "res/image", and a working directory without "res/" (a bare name
    // is tried there last).
    namespace fs = std::filesystem;
    FileUtils* files = FileUtils::getInstance();
    const std::string root = files->getResourceRoot();
    const fs::path cwd = fs::current_path();
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path bare = fs::temp_directory_path() / ("tq_no_shaders_" + std::to_string(::getpid()));
    fs::create_directories(bare / "res");
    std::error_code ec;
    fs::create_directory_symlink(fs::path(TQ_BINARY_DIR) / "res" / "image", bare / "res" / "image", ec);
    files->setSearchPaths({});
    files->setResourceRoot(bare.string());
    fs::current_path(bare);
    // The layer looks for its shader while it is being created, so the bare directory has to be in
    // force only around this call.
    AnimationLayer* layer = AnimationLayer::create();
    // Directory and root are put back before the first assertion, because a failed ASSERT returns
    // at once and would leave later tests in the bare directory.
    fs::current_path(cwd);
    files->setResourceRoot(root);
    // remove_all deletes the link to the pictures and does not follow it, so the pictures
    // themselves stay.
    fs::remove_all(bare, ec);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getRecordingProgram(), nullptr);
    layer->beforeRender();
    EXPECT_EQ(layer->getProgressBar()->getShaderProgram(), nullptr);
    layer->afterRender();
}

using GameProgressBarTest = RoundGLTest;

TEST_F(GameProgressBarTest, FillsAsTheClockRunsDown)
{
    GameProgressBar* bar = GameProgressBar::create();
    ASSERT_NE(bar, nullptr);
    const float width = bar->getBarWidth();
    ASSERT_GT(width, 0);
    EXPECT_FLOAT_EQ(bar->getProgressTimer()->getPercentage(), 0);
    EXPECT_FLOAT_EQ(bar->getFaceHolder()->getPositionX(), -width / 2);

    bar->setTotalLenth(90);
    struct Case { float left, percentage, faceX; };
    // The percentage is the share of time used up, and the face rides on the end of the filled
    // part. With 9 of 90 seconds left it is 81 / 90 = 90 percent, and the face stands at 0.9 - 0.5
    // = 0.4 of the width right of the middle.
    for (const Case& c : {Case{90, 0, -width / 2}, Case{45, 50, 0}, Case{9, 90, 0.4f * width}, Case{0, 100, width / 2}}) {
        bar->setProgress(c.left);
        EXPECT_NEAR(bar->getProgressTimer()->getPercentage(), c.percentage, 1e-3) << c.left << " s left";
        EXPECT_NEAR(bar->getFaceHolder()->getPositionX(), c.faceX, 1e-3) << c.left << " s left";
    }

    // No length yet: the bar stays empty instead of dividing by zero.
    GameProgressBar* fresh = GameProgressBar::create();
    fresh->setProgress(30);
    EXPECT_FLOAT_EQ(fresh->getProgressTimer()->getPercentage(), 0);
    EXPECT_FLOAT_EQ(fresh->getFaceHolder()->getPositionX(), -width / 2);
}

TEST_F(GameProgressBarTest, ShowsOneFaceForEachMood)
{
    GameProgressBar* bar = GameProgressBar::create();
    ASSERT_NE(bar, nullptr);
    struct Case { void (GameProgressBar::*set)(); bool normal, combo, end; };
    // The setters run one after another on the same bar, so a face that an earlier mood forgot to
    // hide would be caught. Normal comes last to prove the way back.
    for (const Case& c : {Case{&GameProgressBar::setComboState, false, true, false},
                          Case{&GameProgressBar::setEndState, false, false, true},
                          Case{&GameProgressBar::setNormalState, true, false, false}}) {
        (bar->*c.set)();
        EXPECT_EQ(bar->getNormalFace()->isVisible(), c.normal);
        EXPECT_EQ(bar->getComboFace()->isVisible(), c.combo);
        EXPECT_EQ(bar->getEndFace()->isVisible(), c.end);
    }
}

using LedLayerTest = RoundGLTest;

TEST_F(LedLayerTest, SixtyBulbsRoundTheWindowAlternateEveryHalfSecond)
{
    Scene* scene = runScene();
    LedLayer* led = LedLayer::create();
    ASSERT_NE(led, nullptr);
    led->setVisible(false); // it blinks while hidden too
    scene->addChild(led);
    ASSERT_EQ(led->getBulbCount(), 60);
    // With 60 children and no tag 99 or 160, the tags run from 100 to 159.
    EXPECT_EQ(led->getChildrenCount(), 60u);
    EXPECT_EQ(led->getChildByTag(99), nullptr);
    EXPECT_EQ(led->getChildByTag(160), nullptr);

    // The first bulb of each edge: left upward, top rightward, right
    // downward, bottom leftward.
    struct Case { int tag; Point at; };
    // The edges hold 10, 20, 10 and 20 bulbs, set 52 points apart: the left edge goes from 86 to
    // 554 in nine steps, the top from 74 to 1062 in nineteen.
    for (const Case& c : {Case{100, {43, 86}}, Case{109, {43, 554}}, Case{110, {74, 603}}, Case{129, {1062, 603}},
                          Case{130, {1093, 554}}, Case{140, {1062, 37}}, Case{159, {74, 37}}}) {
        Node* bulb = led->getChildByTag(c.tag);
        ASSERT_NE(bulb, nullptr) << c.tag;
        EXPECT_EQ(bulb->getPosition(), c.at) << c.tag;
    }

    // The cache hands out one shared texture for a path, so the bulbs' textures can be compared by
    // pointer.
    Texture2D* on = TextureCache::getInstance()->addImage("res/image/img_led_on.png");
    Texture2D* off = TextureCache::getInstance()->addImage("res/image/img_led_off.png");
    ASSERT_NE(on, off);
    // Dereferences the child unchecked, so it is good only for tags that exist.
    auto texture = [&](int tag) { return static_cast<Sprite*>(led->getChildByTag(tag))->getTexture(); };
    EXPECT_EQ(texture(100), on);
    EXPECT_EQ(texture(101), off);
    EXPECT_EQ(texture(159), off);
    // Thirty-one frames carry the blink just past its half second, and the next 31 past the full
    // second, when the first pattern is back.
    frames(31);
    EXPECT_EQ(texture(100), off);
    EXPECT_EQ(texture(101), on);
    frames(31);
    EXPECT_EQ(texture(100), on);
    EXPECT_EQ(texture(101), off);
}

} // namespace
