/*
 * Checks that clipping nodes turn their size, position and scale into the right scissor rectangle
 * in world space. Some tests read the computed rectangle directly; others visit the node with a
 * probe inside, which records the scissor state that drawing really gets. Nothing runs in a scene:
 * each test calls visit() itself.
 */
#include "ui_support.h"

#include "ui/QMClippingNode.h"
#include "ui/SimpleScrollView.h"

#include "engine/render/GLView.h"

using namespace engine;

namespace {

// Notes the scissor state while it is drawn.
class ScissorProbe : public Node {
public:
    static ScissorProbe* create() { return createAutoreleased<ScissorProbe>(); }
    // Reads the state during the draw, because the clipping node switches the scissor off again
    // before visit() returns.
    void draw() override
    {
        enabled = GLView::getCurrent()->isScissorEnabled();
        rect = GLView::getCurrent()->getScissorRect();
    }
    bool enabled = false;
    Rect rect;
};

// Compares with a small tolerance, since the rectangles pass through float transforms.
void expectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 0.01f);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 0.01f);
    EXPECT_NEAR(actual.size.width, expected.size.width, 0.01f);
    EXPECT_NEAR(actual.size.height, expected.size.height, 0.01f);
}

using ClippingNode = uitest::UiGLTest;

TEST_F(ClippingNode, ScaledByHalfClipsToHalfFromItsWorldOrigin)
{
    QMClippingNode* node = QMClippingNode::clippingNodeWithSize(Size(200, 100));
    node->setAnchorPoint(Point(0, 0));
    node->setPosition(Point(100, 50));
    expectRect(node->getClippingRect(), Rect(100, 50, 200, 100));
    node->setScale(0.5f);
    expectRect(node->getClippingRect(), Rect(100, 50, 100, 50));

    // Anchored at its centre the world origin moves with the scale.
    node->setAnchorPoint(Point(0.5f, 0.5f));
    // The centre now sits at (100, 50) and the scaled size is 100 x 50, so the origin is (100 -
    // 50, 50 - 25) = (50, 25).
    expectRect(node->getClippingRect(), Rect(50, 25, 100, 50));
}

TEST_F(ClippingNode, ClipsWhatItDrawsAndSwitchesClippingOffAfter)
{
    QMClippingNode* node = QMClippingNode::clippingNodeWithSize(Size(200, 100));
    node->setAnchorPoint(Point(0, 0));
    node->setPosition(Point(100, 50));
    ScissorProbe* probe = ScissorProbe::create();
    node->addChild(probe);
    node->visit();
    EXPECT_TRUE(probe->enabled);
    expectRect(probe->rect, Rect(100, 50, 200, 100));
    // Left on, the scissor would also cut whatever is drawn after this node.
    EXPECT_FALSE(m_view->isScissorEnabled());
}

TEST_F(ClippingNode, ScaledParentShrinksTheClipExactlyAsTheScrollViewHitTest)
{
    Node* parent = Node::create();
    parent->setAnchorPoint(Point(0, 0));
    // The scale sits on the parent, so the clip must use the whole chain of transforms and not
    // just the view's own scale: both (100, 100) and 200 x 100 are halved.
    parent->setScale(0.5f);
    SimpleScrollView* view = SimpleScrollView::create(Size(200, 100));
    view->setAnchorPoint(Point(0, 0));
    view->setPosition(Point(100, 100));
    parent->addChild(view);

    // Drawn on screen at (50, 50), 100 x 50.
    expectRect(view->getViewRect(), Rect(50, 50, 100, 50));
    ScissorProbe* probe = ScissorProbe::create();
    view->addChild(probe);
    parent->visit();
    // What is drawn and what can be touched must be the same area, so the recorded scissor is
    // compared with the view's own rectangle.
    expectRect(probe->rect, view->getViewRect());
}

TEST_F(ClippingNode, NegativeScaleFlipsTheRectangleBackToPositive)
{
    QMClippingNode* node = QMClippingNode::clippingNodeWithSize(Size(200, 100));
    node->setAnchorPoint(Point(0, 0));
    node->setPosition(Point(300, 50));
    // Mirrored about its left edge at x = 300, the node covers 100..300. The transformed width
    // would be -200, so the rectangle has to start at 300 - 200 = 100 with a width of 200.
    node->setScaleX(-1);
    expectRect(node->getClippingRect(), Rect(100, 50, 200, 100));
}

} // namespace
