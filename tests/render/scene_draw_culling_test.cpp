// Leaving out empty parts of quads, blending only where it matters and
// drawing opaque quads first must not change a pixel, and none of it applies
// to what a stencil draws.
#include "scene_draw_support.h"

#include "engine/render/QuadRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/ScrollView.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace engine;
using rendertest::colorNear;
using namespace scenedraw;

namespace {

// A w x h texture of the picture, premultiplied as pictures from files are.
Texture2D* premultiplied(int w, int h, const std::function<Color4B(int, int)>& at)
{
    std::vector<unsigned char> rgba = makePixels(w, h, at);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            rgba[i + c] = static_cast<unsigned char>(rgba[i + c] * rgba[i + 3] / 255);
    Texture2D* texture = Texture2D::createWithData(rgba.data(), Texture2D::PixelFormat::RGBA8888, w, h,
                                                   Size(static_cast<float>(w), static_cast<float>(h)));
    if (texture)
        texture->setPremultipliedAlpha(true);
    return texture;
}

// 60 x 60: empty but for a ring of half-opaque texels around an opaque
// square, 12 texels in from every edge.
Texture2D* ringTexture()
{
    return premultiplied(60, 60, [](int x, int row) {
        int edge = std::min({x, row, 59 - x, 59 - row});
        if (edge < 12)
            return kClear;
        if (edge < 18)
            return Color4B(40, 120, 200, 130);
        return Color4B(250, 200, static_cast<std::uint8_t>((x * 7 + row * 3) % 256), 255);
    });
}

// 50 x 70: a half-opaque top, opaque rows with a jagged empty bottom edge.
Texture2D* bandTexture()
{
    return premultiplied(50, 70, [](int x, int row) {
        if (row < 20)
            return Color4B(90, 30, 30, 120);
        if (row < 60 - (x * 13) % 9)
            return Color4B(static_cast<std::uint8_t>(x * 5), 160, static_cast<std::uint8_t>(row * 3), 255);
        return kClear;
    });
}

class CullingDrawTest : public SceneDrawTest {
protected:
    Scene* sampleScene()
    {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255)));
        Texture2D* ring = ringTexture();
        EXPECT_NE(ring, nullptr);
        struct Placement {
            Point position;
            float scale, rotation;
            bool flipX;
            std::uint8_t opacity;
        };
        const Placement placements[] = {
            {{100, 100}, 1, 0, false, 255},   {{260, 120}, 1.7f, 0, false, 255}, {{430, 140}, 2.3f, 30, true, 255},
            {{600, 150}, 0.6f, 0, false, 200}, {{760, 300}, 1.3f, 95, false, 255}, {{300, 330}, 3, 0, true, 90},
        };
        for (const Placement& p : placements) {
            Sprite* sprite = Sprite::createWithTexture(ring);
            sprite->setPosition(p.position);
            sprite->setScale(p.scale);
            sprite->setRotation(p.rotation);
            sprite->setFlipX(p.flipX);
            sprite->setOpacity(p.opacity);
            scene->addChild(sprite);
        }
        // Parts of the picture: empty, and opaque.
        for (auto [rect, position] : {std::pair{Rect(0, 0, 6, 6), Point(60, 400)}, {Rect(25, 25, 13, 13), Point(120, 400)}}) {
            Sprite* part = Sprite::createWithTexture(ring, rect);
            part->setPosition(position);
            part->setScale(4);
            scene->addChild(part);
        }
        // A part of the picture turned in its atlas.
        Sprite* turned = Sprite::createWithTexture(ring, Rect(5, 10, 40, 50), true);
        turned->setPosition(Point(900, 120));
        turned->setScale(2.5f);
        scene->addChild(turned);
        Scale9Sprite* frame = Scale9Sprite::createWithTexture(ring, Rect(0, 0, 60, 60), Rect(20, 20, 20, 20));
        EXPECT_NE(frame, nullptr);
        if (frame) {
            frame->setPreferredSize(Size(400, 200));
            frame->setPosition(Point(800, 480));
            scene->addChild(frame);
        }
        // Opaque pictures over earlier ones, a colour layer between them (it
        // draws at once), a clipping node and a scrolled view (a scissor).
        Sprite* cover = Sprite::createWithTexture(ring, Rect(25, 25, 13, 13));
        cover->setPosition(Point(270, 120));
        cover->setScale(5);
        scene->addChild(cover);
        LayerColor* wash = LayerColor::create(Color4B(255, 0, 0, 90), 300, 160);
        wash->setPosition(Point(380, 60));
        scene->addChild(wash);
        Sprite* over = Sprite::createWithTexture(ring, Rect(25, 25, 13, 13));
        over->setPosition(Point(450, 130));
        over->setScale(4);
        scene->addChild(over);
        Sprite* clipped = Sprite::createWithTexture(ring);
        clipped->setScale(3);
        ClippingNode* clip = ClippingNode::create(Sprite::createWithTexture(ring, Rect(20, 20, 20, 20)));
        clip->setPosition(Point(620, 420));
        clip->addChild(clipped);
        scene->addChild(clip);
        Sprite* afterClip = Sprite::createWithTexture(ring, Rect(25, 25, 13, 13));
        afterClip->setPosition(Point(640, 430));
        afterClip->setScale(2);
        scene->addChild(afterClip);
        ScrollView* view = ScrollView::create(Size(150, 90));
        view->setPosition(Point(950, 250));
        Sprite* scrolled = Sprite::createWithTexture(ring);
        scrolled->setPosition(Point(60, 40));
        scrolled->setScale(2.5f);
        view->getContainer()->addChild(scrolled);
        Sprite* scrolledCover = Sprite::createWithTexture(ring, Rect(25, 25, 13, 13));
        scrolledCover->setPosition(Point(130, 60));
        scrolledCover->setScale(4);
        view->getContainer()->addChild(scrolledCover);
        scene->addChild(view);
        Sprite* overView = Sprite::createWithTexture(ring);
        overView->setPosition(Point(1090, 330));
        scene->addChild(overView);
        // Pictures with opaque rows, upright, scaled, turned and flipped,
        // over and under others.
        Texture2D* band = bandTexture();
        struct BandPlacement {
            Point position;
            float scaleX, scaleY, rotation;
        };
        for (const BandPlacement& p : {BandPlacement{{80, 250}, 1, 1, 0}, BandPlacement{{180, 260}, 2.2f, 1.4f, 0},
                                       BandPlacement{{330, 250}, -1.5f, 1, 90}, BandPlacement{{520, 280}, 1, -2, 0}}) {
            Sprite* sprite = Sprite::createWithTexture(band);
            sprite->setPosition(p.position);
            sprite->setScaleX(p.scaleX);
            sprite->setScaleY(p.scaleY);
            sprite->setRotation(p.rotation);
            scene->addChild(sprite);
        }
        Sprite* turnedBand = Sprite::createWithTexture(band, Rect(0, 5, 50, 60), true);
        turnedBand->setPosition(Point(700, 250));
        turnedBand->setScale(1.8f);
        scene->addChild(turnedBand);
        LabelTTF* label = LabelTTF::create("文字 Ab", "Arial", 40, Size(300, 120), TextHAlignment::Center,
                                           TextVAlignment::Center);
        label->enableShadow(Size(3, -3), 0.6f, 2);
        label->setPosition(Point(300, 520));
        scene->addChild(label);
        return scene;
    }
};

TEST_F(CullingDrawTest, CulledFramesMatchWholeQuadsPixelForPixel)
{
    QuadRenderer& renderer = QuadRenderer::getInstance();
    show(sampleScene());
    renderer.resetCullCounts();
    frame();
    std::vector<unsigned char> culled = grab();
    QuadRenderer::CullCounts counts = renderer.getCullCounts();
    EXPECT_GT(counts.cut, 5u);
    EXPECT_GT(counts.opaque, 0u);
    EXPECT_GT(counts.skipped, 0u);
    EXPECT_GT(counts.held, 10u);
    EXPECT_GE(counts.split, 4u);

    // Inside a stencil pass quads are drawn whole.
    renderer.beginStencil();
    renderer.resetCullCounts();
    frame();
    renderer.endStencil();
    std::vector<unsigned char> whole = grab();
    const QuadRenderer::CullCounts& none = renderer.getCullCounts();
    EXPECT_EQ(none.cut + none.skipped + none.opaque + none.split + none.held, 0u);

    ASSERT_EQ(culled.size(), whole.size());
    int largest = 0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < culled.size(); ++i) {
        int d = std::abs(culled[i] - whole[i]);
        largest = std::max(largest, d);
        differing += d != 0;
    }
    // A cut quad's texture coordinates may round in their last bit.
    EXPECT_LE(largest, 1);
    EXPECT_LT(differing, culled.size() / 1000);
}

TEST_F(CullingDrawTest, StencilQuadsMaskWhollyWhateverTheyHold)
{
    // At threshold 1 a stencil sprite masks its whole quad, empty texels too.
    Texture2D* ring = ringTexture();
    ASSERT_NE(ring, nullptr);
    Scene* scene = Scene::create();
    Sprite* stencil = Sprite::createWithTexture(ring);
    stencil->setPosition(Point(200, 200));
    stencil->setScale(2);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
    scene->addChild(clip);
    show(scene);
    grab();
    EXPECT_TRUE(colorNear(at(200, 200), kGreen));
    // 3 points in from the quad's corner, in its empty margin.
    EXPECT_TRUE(colorNear(at(143, 143), kGreen));
    EXPECT_TRUE(colorNear(at(257, 257), kGreen));
    EXPECT_TRUE(colorNear(at(263, 200), kClear));
}

} // namespace
