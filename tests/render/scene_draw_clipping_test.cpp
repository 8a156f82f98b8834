/*
 * Draws small trees through ClippingNode and samples single pixels to see where the content
 * survives its stencil. The window tests build a scene, pass it to show, capture it with grab and
 * then probe with at; the last one draws into a texture and reads that instead. The masked content
 * is a LayerColor made without a size, which reaches past the stencil, so a clear probe there is
 * the work of the mask and not of the content's own edge.
 */
#include "scene_draw_support.h"

#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTextureNode.h"
#include "engine/scene/Sprite.h"

#include <vector>

using namespace engine;
using rendertest::colorNear;
using namespace scenedraw;

namespace {

using ClippingDrawTest = SceneDrawTest;

// A filled rectangle as stencil.
DrawNode* rectStencil(float x, float y, float w, float h)
{
    // The fill is opaque and the border has width 0, so the mask is just the w x h rectangle and a
    // probe 10 points from an edge is decisive.
    DrawNode* stencil = DrawNode::create();
    const Point corners[] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    stencil->drawPolygon(corners, 4, Color4F(1, 1, 1, 1), 0, Color4F(0, 0, 0, 0));
    return stencil;
}

TEST_F(ClippingDrawTest, ContentShowsOnlyInsideTheStencilOrOutsideWhenInverted)
{
    for (bool inverted : {false, true}) {
        Scene* scene = Scene::create();
        ClippingNode* clip = ClippingNode::create(rectStencil(100, 100, 200, 100));
        clip->setInverted(inverted);
        // The move carries stencil and content alike: the content now starts at x 50, so the
        // outside probe at x 140 still lies on it, which the inverted pass needs to find red
        // there.
        clip->setPosition(Point(50, 0));
        clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
        scene->addChild(clip);
        show(scene);
        grab();
        Color4B inside = inverted ? kClear : kRed;
        Color4B outside = inverted ? kRed : kClear;
        // The stencil is in the clipping node's space: x 150..350, y 100..200.
        EXPECT_TRUE(colorNear(at(160, 150), inside)) << inverted;
        EXPECT_TRUE(colorNear(at(340, 190), inside)) << inverted;
        EXPECT_TRUE(colorNear(at(140, 150), outside)) << inverted;
        EXPECT_TRUE(colorNear(at(360, 150), outside)) << inverted;
        EXPECT_TRUE(colorNear(at(200, 210), outside)) << inverted;
        // The stencil itself is never drawn in colour.
        EXPECT_EQ(ClippingNode::getCurrentStencilLayer(), 0);
    }
}

TEST_F(ClippingDrawTest, AlphaThresholdMasksOnlyStencilPixelsAboveIt)
{
    // Stencil picture: left half opaque, right half alpha 100 (0.39).
    std::string file = rendertest::tempDir("pictures") + "mask.png";
    ASSERT_TRUE(writePng(file, 40, 40, [](int x, int) {
        return x < 20 ? Color4B(255, 255, 255, 255) : Color4B(255, 255, 255, 100);
    }));
    struct Case {
        float threshold;
        bool leftShows, rightShows;
    };
    // At 1.0 both halves mask although no alpha exceeds 1, so that value stands for no alpha test
    // at all. At 0.5 the right half's 0.39 fails, at 0.3 it passes, and 0.99 shows that the test
    // is back just below 1.
    const Case cases[] = {{1.0f, true, true}, {0.5f, true, false}, {0.3f, true, true}, {0.99f, true, false}};
    for (const Case& c : cases) {
        Scene* scene = Scene::create();
        Sprite* stencil = Sprite::create(file);
        ASSERT_NE(stencil, nullptr);
        stencil->setPosition(Point(200, 200));
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(c.threshold);
        clip->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
        scene->addChild(clip);
        show(scene);
        grab();
        // The 40 wide sprite is centred on x 200 and spans 180..220, so 190 falls in its left half
        // and 210 in its right.
        EXPECT_TRUE(colorNear(at(190, 200), c.leftShows ? kGreen : kClear)) << c.threshold;
        EXPECT_TRUE(colorNear(at(210, 200), c.rightShows ? kGreen : kClear)) << c.threshold;
        // Ten points past the sprite's edge: clear even at threshold 1, so switching off the alpha
        // test does not switch off the clipping.
        EXPECT_TRUE(colorNear(at(230, 200), kClear)) << c.threshold;
        // The stencil gets its own program back.
        EXPECT_EQ(stencil->getShaderProgram(), nullptr);
    }
}

TEST_F(ClippingDrawTest, NestedClippingShowsTheIntersection)
{
    Scene* scene = Scene::create();
    // The masks span 100..300 and 200..400 on both axes, which leaves 200..300 for the red layer.
    ClippingNode* outer = ClippingNode::create(rectStencil(100, 100, 200, 200));
    ClippingNode* inner = ClippingNode::create(rectStencil(200, 200, 200, 200));
    inner->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    outer->addChild(inner);
    // Drawn after the inner node: clipped by the outer stencil only.
    LayerColor* after = LayerColor::create(Color4B(0, 0, 255, 255), 50, 50);
    after->setPosition(Point(100, 100));
    // The higher z puts it behind inner in drawing order. Its probe at (120, 120) is outside
    // inner's stencil and would be clear if inner's mask were still in force.
    outer->addChild(after, 1);
    scene->addChild(outer);
    show(scene);
    grab();
    EXPECT_TRUE(colorNear(at(250, 250), kRed));   // both
    EXPECT_TRUE(colorNear(at(150, 250), kClear)); // outer only
    EXPECT_TRUE(colorNear(at(350, 250), kClear)); // inner only
    EXPECT_TRUE(colorNear(at(120, 120), kBlue));
    EXPECT_TRUE(colorNear(at(90, 120), kClear));
}

TEST_F(ClippingDrawTest, ClipsInsideARenderTexture)
{
    RenderTextureNode* target = RenderTextureNode::create(64, 64);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->getRenderTexture()->hasStencil());
    // The node has no parent to keep it alive, so the RefPtr holds it while renderNodes works on
    // the bare pointer.
    RefPtr<ClippingNode> clip(ClippingNode::create(rectStencil(16, 16, 16, 16)));
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    target->renderNodes({clip.get()}, Color4F(0, 0, 0, 1));
    std::vector<unsigned char> pixels(64 * 64 * 4);
    ASSERT_TRUE(target->readPixels(pixels.data(), 0, 0, 64, 64));
    // Bottom row first: row index is y.
    EXPECT_TRUE(colorNear(rendertest::pixelAt(pixels, 64, 20, 20), kRed));
    // The mask covers 16..32, so 40 is outside it. The texture was cleared to opaque black, hence
    // alpha 255 here and not kClear.
    EXPECT_TRUE(colorNear(rendertest::pixelAt(pixels, 64, 40, 20), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(colorNear(rendertest::pixelAt(pixels, 64, 20, 40), Color4B(0, 0, 0, 255)));
}

} // namespace
