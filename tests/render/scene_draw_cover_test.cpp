/*
 * Checks that what an opaque cover hides from the window is skipped, while the cover's own subtree
 * and later siblings still draw. CountingLayer records how often its draw runs, and
 * buildCoverScene arranges such layers around a cover the size of the window. The first test
 * alters one condition per fresh scene and compares counts and pixels after a single frame; the
 * second keeps one scene over several frames, so its counts add up from step to step.
 */
#include "scene_draw_support.h"

#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTextureNode.h"

#include <functional>
#include <string>

using namespace engine;
using rendertest::colorNear;
using namespace scenedraw;

namespace {

// A colour layer that counts its own drawing.
class CountingLayer : public LayerColor {
public:
    // Returns null when the layer can't be initialised. The result is autoreleased, so a caller
    // has to add it to a parent or retain it to keep it.
    static CountingLayer* create(const Color4B& color, float w, float h)
    {
        auto* layer = new CountingLayer();
        if (!layer->initWithColor(color, w, h)) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    void draw() override
    {
        // Counted on entry, so the number tells whether the traversal called draw, whatever the
        // base class then does.
        ++draws;
        LayerColor::draw();
    }
    int draws = 0;
};

using CoverDrawTest = SceneDrawTest;

// Scene: a red parent holding a blue sibling drawn first, then the green
// cover (with a negative-z child of its own), then a white box on top.
struct CoverScene {
    // These pointers hold no reference; the nodes live through the tree they are in.
    Scene* scene = nullptr;
    CountingLayer* parent = nullptr;
    CountingLayer* below = nullptr;
    CountingLayer* cover = nullptr;
    CountingLayer* coverChild = nullptr;
    CountingLayer* above = nullptr;
};

CoverScene buildCoverScene(float w, float h)
{
    CoverScene s;
    s.scene = Scene::create();
    s.parent = CountingLayer::create(Color4B(255, 0, 0, 255), w, h);
    s.below = CountingLayer::create(Color4B(0, 0, 255, 255), w, h);
    s.cover = CountingLayer::create(Color4B(0, 255, 0, 255), w, h);
    s.coverChild = CountingLayer::create(Color4B(0, 0, 255, 255), 20, 20);
    s.above = CountingLayer::create(Color4B(255, 255, 255, 255), 20, 20);
    s.above->setPosition(Point(100, 100));
    // With z -1 the child draws before the cover itself. It must still not count as something the
    // cover hides, although it comes earlier in the drawing order.
    s.cover->addChild(s.coverChild, -1);
    // Siblings of equal z draw in the order they are added, and the parent draws before them, so
    // parent and below both end up under the cover.
    s.parent->addChild(s.below);
    s.parent->addChild(s.cover);
    s.parent->addChild(s.above);
    s.scene->addChild(s.parent);
    s.cover->setOpaqueCover(true);
    return s;
}

TEST_F(CoverDrawTest, WhatAnOpaqueCoverOverTheWindowHidesIsNotDrawnAndComesBackWhenUncovered)
{
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    struct Case {
        std::string name;
        std::function<void(CoverScene&)> change;
        bool hides;
    };
    // A case keeps the hiding only if the cover still fills the whole window: a shift of 1 point
    // bares a column at the edge and a scale of 0.9 a border, while 1.5 merely overlaps.
    const Case cases[] = {
        {"covering the window", [](CoverScene&) {}, true},
        {"hidden", [](CoverScene& s) { s.cover->setVisible(false); }, false},
        {"flag cleared", [](CoverScene& s) { s.cover->setOpaqueCover(false); }, false},
        {"shrunk", [](CoverScene& s) { s.cover->setScale(0.9f); }, false},
        {"moved aside", [](CoverScene& s) { s.cover->setPosition(Point(1, 0)); }, false},
        {"tilted by a camera", [](CoverScene& s) { s.parent->getCamera()->setEyeXYZ(0, 0.3f, 1); }, false},
        {"inside a clipping node",
         [w, h](CoverScene& s) {
             // The stencil is half the window wide, so the cover keeps its full size but its
             // pixels reach only one half.
             ClippingNode* clip = ClippingNode::create(LayerColor::create(Color4B(255, 255, 255, 255), w / 2, h));
             // Removal drops the parent's reference; this one keeps the cover alive until the
             // clipping node has taken its own.
             s.cover->retain();
             s.cover->removeFromParent();
             clip->addChild(s.cover);
             s.cover->release();
             s.parent->addChild(clip);
         },
         false},
        {"larger than the window", [](CoverScene& s) { s.cover->setScale(1.5f); }, true},
    };
    for (const Case& c : cases) {
        // A new scene per case starts the counters at 0 and keeps one change from reaching the
        // next case.
        CoverScene s = buildCoverScene(w, h);
        c.change(s);
        show(s.scene);
        grab();
        EXPECT_EQ(s.below->draws, c.hides ? 0 : 1) << c.name;
        EXPECT_EQ(s.parent->draws, c.hides ? 0 : 1) << c.name;
        // The cover's own subtree and what comes after it always draw.
        EXPECT_EQ(s.coverChild->draws, s.cover->isVisible() ? 1 : 0) << c.name;
        EXPECT_EQ(s.above->draws, 1) << c.name;
        if (c.hides) {
            EXPECT_TRUE(colorNear(at(110, 110), kWhite)) << c.name;
            EXPECT_TRUE(colorNear(at(static_cast<int>(w / 2), static_cast<int>(h / 2)), kGreen)) << c.name;
        }
    }
}

TEST_F(CoverDrawTest, HiddenNodesDrawAgainOnceTheCoverLeavesAndInARenderTexture)
{
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    CoverScene s = buildCoverScene(w, h);
    show(s.scene);
    EXPECT_EQ(s.below->draws, 0);

    // Drawn into a render texture during the frame, the hidden sibling is
    // drawn in full: the cover only hides from the window.
    RenderTextureNode* capture = RenderTextureNode::create(20, 20);
    ASSERT_NE(capture, nullptr);
    struct Capturer : Node {
        RenderTextureNode* target = nullptr;
        Node* subject = nullptr;
        void draw() override
        {
            // Between begin and end the drawing goes to the texture, so the visit in the middle of
            // a window frame leaves the window's pixels alone.
            target->beginWithClear(0, 0, 0, 0);
            subject->visit();
            target->end();
        }
    };
    auto* capturer = new Capturer();
    capturer->autorelease();
    capturer->target = capture;
    capturer->subject = s.below;
    // Under the cover the capturer is part of a subtree that draws even while below is being
    // hidden.
    s.cover->addChild(capturer);
    frame();
    // The one draw comes from the capture; the window's own pass still skipped the layer.
    EXPECT_EQ(s.below->draws, 1);

    capturer->removeFromParent();
    s.cover->setScale(0.5f);
    frame();
    // The half-size cover bares the border, so below goes from 1 to 2. The parent was not captured
    // and is drawn here for the first time.
    EXPECT_EQ(s.below->draws, 2);
    EXPECT_EQ(s.parent->draws, 1);
    grab();
    EXPECT_TRUE(colorNear(at(5, 5), kBlue));
    EXPECT_TRUE(colorNear(at(static_cast<int>(w / 2), static_cast<int>(h / 2)), kGreen));

    s.cover->setScale(1);
    frame();
    // Back at full size the cover hides again, so the count stays at 2.
    EXPECT_EQ(s.below->draws, 2);
}

} // namespace
