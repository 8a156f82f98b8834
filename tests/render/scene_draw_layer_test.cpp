/*
 * Draws colour layers, gradients, scene transitions and DrawNode shapes and compares chosen pixels
 * with colours worked out by hand. Still scenes are shown and grabbed once. The transition tests
 * first show an outgoing scene, replace it, and step a counted number of frames to a point midway
 * and then past the end. Since grab reads what was last drawn, a change to a scene needs another
 * frame before it can be seen.
 */
#include "scene_draw_support.h"

#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/TransitionCrossFade.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/TransitionMoveIn.h"

using namespace engine;
using rendertest::colorNear;
using namespace scenedraw;

namespace {

using LayerDrawTest = SceneDrawTest;

TEST_F(LayerDrawTest, ColourLayerFillsItsRectangleWithColourAndOpacity)
{
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 255), 100, 50);
    layer->setPosition(Point(10, 20));
    scene->addChild(layer);
    LayerColor* half = LayerColor::create(Color4B(255, 255, 255, 255), 40, 40);
    // 128/255 is about 0.5, so over opaque blue red and green become 128 and blue stays 255; alpha
    // is 128 x 0.5 + 255 x 0.5, about 191.
    half->setOpacity(128);
    half->setPosition(Point(300, 300));
    scene->addChild(half);
    show(scene);
    grab();

    EXPECT_TRUE(colorNear(at(11, 21), kRed));
    // The layer spans 10..110 by 20..70. This probe is just inside its far corner, and the next
    // two lie 2 points beyond its right and top edges.
    EXPECT_TRUE(colorNear(at(108, 68), kRed));
    EXPECT_TRUE(colorNear(at(112, 40), kBlue));
    EXPECT_TRUE(colorNear(at(50, 72), kBlue));
    // White at half opacity over blue (straight-alpha blending squares the
    // source alpha in the alpha channel).
    EXPECT_TRUE(colorNear(at(320, 320), Color4B(128, 128, 255, 191), 2));
}

TEST_F(LayerDrawTest, TransparentLayerStillMasksAsAStencilAndAddsUnderAnAlphaBlindBlend)
{
    // A layer at opacity 0 changes no pixel under alpha blending and may be
    // skipped, but not where its quad counts whatever its alpha.
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    // Fully transparent, yet it has to mask its whole quad, 50..150 on both axes. Skipping it for
    // its alpha would leave the red content without a mask.
    LayerColor* stencil = LayerColor::create(Color4B(255, 255, 255, 0), 100, 100);
    stencil->setPosition(Point(50, 50));
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    scene->addChild(clip);
    LayerColor* additive = LayerColor::create(Color4B(0, 255, 0, 0), 100, 100);
    additive->setBlendFunc(BlendFunc{1, 1}); // ONE, ONE: the colour adds at any alpha
    additive->setPosition(Point(300, 50));
    scene->addChild(additive);
    // The counterpart to the additive layer: the same colour and alpha under the default blending
    // must leave the blue as it was.
    LayerColor* hidden = LayerColor::create(Color4B(0, 255, 0, 0), 100, 100);
    hidden->setPosition(Point(300, 200));
    scene->addChild(hidden);
    show(scene);
    grab();

    EXPECT_TRUE(colorNear(at(60, 60), kRed));
    EXPECT_TRUE(colorNear(at(140, 140), kRed));
    EXPECT_TRUE(colorNear(at(160, 60), kBlue));
    // Green 255 is added to the blue 255 below, although the layer's alpha is 0.
    EXPECT_TRUE(colorNear(at(350, 100), Color4B(0, 255, 255, 255)));
    EXPECT_TRUE(colorNear(at(350, 250), kBlue));
}

TEST_F(LayerDrawTest, GradientRunsFromStartAtTheTopToEndAtTheBottom)
{
    Scene* scene = Scene::create();
    LayerGradient* gradient = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    ASSERT_NE(gradient, nullptr);
    // A height of 200 makes y 199 and y 0 the gradient's first and last rows. Pixel centres sit
    // half a row inside the ends, so those colours are slightly mixed and need the tolerance.
    gradient->changeWidthAndHeight(100, 200);
    scene->addChild(gradient);
    show(scene);
    grab();
    EXPECT_TRUE(colorNear(at(50, 199), kRed, 3));
    EXPECT_TRUE(colorNear(at(50, 0), kBlue, 3));
    EXPECT_TRUE(colorNear(at(50, 100), Color4B(128, 0, 127, 255), 3));
}

TEST_F(LayerDrawTest, FadeTransitionCoversTheScreenWithItsColourHalfway)
{
    Scene* first = Scene::create();
    first->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
    // The first scene has to be running before the replacement, or the transition would have
    // nothing to leave.
    show(first);
    Scene* second = Scene::create();
    second->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    director()->replaceScene(TransitionFade::create(1.0f, second, Color3B::WHITE));
    // Half a second in: the colour covers everything.
    frames(30);
    grab();
    EXPECT_TRUE(colorNear(at(500, 300), kWhite, 10));
    // 30 + 40 frames exceed the 60 that a one second transition takes, so only the new scene is
    // left.
    frames(40);
    grab();
    EXPECT_TRUE(colorNear(at(500, 300), kBlue));
}

TEST_F(LayerDrawTest, MoveInAndSlideInBringTheSceneFromItsSide)
{
    for (bool slide : {false, true}) {
        Scene* first = Scene::create();
        first->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
        // A mark at the left edge shows whether the scene was pushed away.
        LayerColor* mark = LayerColor::create(Color4B(255, 0, 0, 255), 20, 20);
        // The mark covers 0..20 by 290..310, which puts the probe at (10, 300) in its middle.
        mark->setPosition(Point(0, 290));
        first->addChild(mark);
        show(first);
        Scene* second = Scene::create();
        second->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
        director()->replaceScene(TransitionMoveIn::create(1.0f, second, TransitionMoveIn::From::Right, slide));
        frames(15); // a quarter of the time: eased, half of the way
        grab();
        SCOPED_TRACE(slide ? "slide" : "move");
        // Halfway, the new scene's left edge is at the middle of the window, so the right side is
        // blue and a point 20 left of the middle is still green.
        EXPECT_TRUE(colorNear(at(width() - 10, 300), kBlue));
        // A slide has pushed the first scene left by half the window, taking the mark out of view;
        // a plain move leaves it in place.
        EXPECT_TRUE(colorNear(at(10, 300), slide ? kGreen : kRed));
        EXPECT_TRUE(colorNear(at(width() / 2 - 20, 300), kGreen));
        frames(50);
        grab();
        EXPECT_TRUE(colorNear(at(10, 300), kBlue));
        // At the end the transition must have handed over to the scene itself, without leaving an
        // offset from the movement behind.
        EXPECT_EQ(director()->getRunningScene(), second);
        EXPECT_EQ(second->getPosition(), Point::ZERO);
    }
}

TEST_F(LayerDrawTest, CrossFadeMixesTheTwoScenes)
{
    Scene* first = Scene::create();
    first->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    show(first);
    Scene* second = Scene::create();
    second->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    director()->replaceScene(TransitionCrossFade::create(1.0f, second));
    frames(30);
    grab();
    // Half of each scene: red 255 x 0.5 = 128 and blue about 127. The tolerance of 6 allows for a
    // step that doesn't land exactly on the half.
    EXPECT_TRUE(colorNear(at(500, 300), Color4B(128, 0, 127, 255), 6));
    frames(40);
    grab();
    EXPECT_TRUE(colorNear(at(500, 300), kBlue));
}

TEST_F(LayerDrawTest, DrawNodeDrawsDotsSegmentsAndPolygonsUntilCleared)
{
    Scene* scene = Scene::create();
    DrawNode* draw = DrawNode::create();
    draw->setPosition(Point(100, 100));
    draw->drawDot(Point(0, 0), 10, Color4F(1, 0, 0, 1));
    // Radius 3 around y 0, so after the node's move the segment covers y 97..103: 101 is on it and
    // 106 is not.
    draw->drawSegment(Point(50, 0), Point(150, 0), 3, Color4F(0, 1, 0, 1));
    const Point square[] = {{200, -20}, {240, -20}, {240, 20}, {200, 20}};
    // The node's move puts the square at x 300..340, y 80..120, with the white border centred on
    // its edges. The half-opaque fill over a clear window gives blue 255 x 0.5 = 128 and alpha 255
    // x 0.5 x 0.5 = 64.
    draw->drawPolygon(square, 4, Color4F(0, 0, 1, 0.5f), 2, Color4F(1, 1, 1, 1));
    scene->addChild(draw);
    show(scene);
    grab();

    EXPECT_TRUE(colorNear(at(100, 100), kRed));
    EXPECT_TRUE(colorNear(at(107, 100), kRed));
    EXPECT_TRUE(colorNear(at(113, 100), kClear));
    EXPECT_TRUE(colorNear(at(200, 101), kGreen));
    EXPECT_TRUE(colorNear(at(200, 106), kClear));
    EXPECT_TRUE(colorNear(at(320, 100), Color4B(0, 0, 128, 64), 2));
    EXPECT_TRUE(colorNear(at(300, 100), kWhite));
    EXPECT_TRUE(colorNear(at(320, 120), kWhite));

    draw->clear();
    EXPECT_EQ(draw->getVertexCount(), 0u);
    frame();
    grab();
    EXPECT_TRUE(colorNear(at(100, 100), kClear));
}

} // namespace
