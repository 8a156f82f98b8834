/*
 * Checks the scene node itself: the order in which children draw, how position, anchor, scale and
 * rotation form a transform, and how colour and opacity pass down. Most tests build a small tree
 * and call visit() or a conversion directly, without running a scene. Visiting sorts the children,
 * composes the matrices on a shared stack and draws; the conversions work from the node properties
 * alone. Expected points are plain arithmetic on the numbers set in the test.
 */
#include "director_test_support.h"

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "engine/scene/LayerColor.h"
#include "engine/render/MatrixStack.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/engine_asserts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Notes its name when it draws.
struct DrawProbe : Node {
    std::string name;
    std::vector<std::string>* order = nullptr;
    static DrawProbe* make(const std::string& name, std::vector<std::string>* order)
    {
        auto* node = createAutoreleased<DrawProbe>();
        node->name = name;
        node->order = order;
        return node;
    }
    void draw() override { order->push_back(name); }
};

// Works only for a parent whose children are all probes, as the cast is not checked.
std::vector<std::string> names(const Node* parent)
{
    std::vector<std::string> out;
    for (Ref* child : *parent->getChildren())
        out.push_back(static_cast<DrawProbe*>(child)->name);
    return out;
}

using NodeTest = enginetest::DirectorTest;

} // namespace

TEST_F(NodeTest, ChildrenDrawInZOrderThenArrivalNegativeBeforeParent)
{
    std::vector<std::string> order;
    DrawProbe* parent = DrawProbe::make("P", &order);
    DrawProbe* b = DrawProbe::make("B", &order);
    DrawProbe* d = DrawProbe::make("D", &order);
    // Children are added out of z order on purpose: B 1, A -1, C 0, D 1. The negative one draws
    // before the parent, zero and above after it, and B stays ahead of D because it arrived first.
    parent->addChild(b, 1);
    parent->addChild(DrawProbe::make("A", &order), -1);
    parent->addChild(DrawProbe::make("C", &order), 0);
    parent->addChild(d, 1);

    parent->visit();
    EXPECT_EQ(order, (std::vector<std::string>{"A", "P", "C", "B", "D"}));
    // The visit has sorted the children array itself, so reading it shows the drawing order.
    EXPECT_EQ(names(parent), (std::vector<std::string>{"A", "C", "B", "D"}));

    // Reordering counts as a new arrival, also at the same z.
    parent->reorderChild(b, 1);
    order.clear();
    parent->visit();
    EXPECT_EQ(order, (std::vector<std::string>{"A", "P", "C", "D", "B"}));

    // D joins A at -1 as the later arrival, so it draws after A but still before the parent.
    d->setZOrder(-1);
    order.clear();
    parent->visit();
    EXPECT_EQ(order, (std::vector<std::string>{"A", "D", "P", "C", "B"}));

    // A hidden node hides its subtree.
    EXPECT_EQ(parent->getChildByTag(Node::kInvalidTag), nullptr);
    d->setVisible(false);
    order.clear();
    parent->visit();
    EXPECT_EQ(order, (std::vector<std::string>{"A", "P", "C", "B"}));
}

TEST_F(NodeTest, HandSetArrivalOrderIsSortedBeforeDrawing)
{
    std::vector<std::string> order;
    DrawProbe* parent = DrawProbe::make("P", &order);
    DrawProbe* first = DrawProbe::make("1", &order);
    parent->addChild(first);
    parent->addChild(DrawProbe::make("2", &order));
    // The parent is autoreleased as well and would go with the pool, taking its children along.
    parent->retain();
    AutoreleasePool::root().clear(); // the children belong to the parent alone
    // The largest 32-bit unsigned value, so this child sorts last. Compared as a signed number it
    // would be -1 and come first.
    first->setOrderOfArrival(0xffffffffu);
    parent->visit();
    EXPECT_EQ(order, (std::vector<std::string>{"P", "2", "1"}));
    parent->release();
}

TEST_F(NodeTest, TagsAndRemoval)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    // The second argument is the z order, the third the tag.
    parent->addChild(child, 3, 42);
    EXPECT_EQ(parent->getChildByTag(42), child);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(child->getZOrder(), 3);

    // A node has one parent.
    Node* other = Node::create();
    {
        // Catches engine asserts within this block, so the misuse is counted instead of ending the
        // test.
        testsupport::ExpectedAsserts misuse;
        other->addChild(child);
        EXPECT_EQ(misuse.count(), 1);
    }
    // The refused call leaves both nodes as they were.
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(other->getChildrenCount(), 0u);

    parent->removeChildByTag(42);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // The child can still be read after its removal, because its autorelease reference has not
    // been drained yet.
    EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(NodeTest, NodeToParentTransformCases)
{
    struct Case {
        const char* what;
        Point position;
        Point anchor;
        // When set, the position places the node's origin instead of its anchor; scale and
        // rotation still turn about the anchor.
        bool ignoreAnchor;
        Size size;
        float scaleX, scaleY, rotation;
        Point local;
        Point expected;
    };
    // Worked cases: an anchor of 0.5 on 100 x 50 lies at (50, 25), so position (100, 100) puts the
    // origin at (50, 75). Scaled by 2 about it, the origin lands at 100 - 50 * 2 = 0 and 100 - 25
    // * 2 = 50. For the layer, whose centre (50, 50) stays put, scales 2 and 3 give 50 - 100 = -50
    // and 50 - 150 = -100.
    const Case cases[] = {
        {"plain node", {10, 20}, {0, 0}, false, {100, 50}, 1, 1, 0, {0, 0}, {10, 20}},
        {"position places the anchor", {100, 100}, {0.5f, 0.5f}, false, {100, 50}, 1, 1, 0, {0, 0}, {50, 75}},
        {"anchor ignored for position", {100, 100}, {0.5f, 0.5f}, true, {100, 50}, 1, 1, 0, {0, 0}, {100, 100}},
        {"scale about the anchor", {100, 100}, {0.5f, 0.5f}, false, {100, 50}, 2, 2, 0, {0, 0}, {0, 50}},
        {"the anchor stays put", {100, 100}, {0.5f, 0.5f}, false, {100, 50}, 2, 2, 0, {50, 25}, {100, 100}},
        {"rotation is clockwise", {0, 0}, {0, 0}, false, {100, 50}, 1, 1, 90, {10, 0}, {0, -10}},
        {"rotation about the anchor", {100, 100}, {0.5f, 0.5f}, false, {100, 50}, 1, 1, 90, {100, 25}, {100, 50}},
        {"layer scaled about its centre", {0, 0}, {0.5f, 0.5f}, true, {100, 100}, 2, 3, 0, {0, 0}, {-50, -100}},
        {"scale then rotate", {0, 0}, {0, 0}, false, {10, 10}, 2, 1, -90, {1, 0}, {0, 2}},
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        node->setContentSize(c.size);
        node->setAnchorPoint(c.anchor);
        node->ignoreAnchorPointForPosition(c.ignoreAnchor);
        node->setPosition(c.position);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        // Degrees, clockwise with y pointing up: 90 takes (10, 0) to (0, -10). Scale comes before
        // rotation, so with scaleX 2 and -90 the point (1, 0) becomes (2, 0) and then (0, 2).
        node->setRotation(c.rotation);
        Point got = node->nodeToParentTransform().apply(c.local);
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f) << c.what;
        // The inverse has to lead back to the starting point, which also holds for the unequal
        // scales in the table.
        Point back = node->parentToNodeTransform().apply(got);
        EXPECT_NEAR(back.x, c.local.x, 1e-3f) << c.what;
        EXPECT_NEAR(back.y, c.local.y, 1e-3f) << c.what;
    }
}

TEST_F(NodeTest, WorldConversionsAndBoundingBox)
{
    Node* parent = Node::create();
    parent->setPosition(100, 0);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(20, 20));
    child->setAnchorPoint(Point(0.5f, 0.5f));
    child->setPosition(10, 10);
    parent->addChild(child);

    // The child's anchor sits at (10, 10) in the parent, (120, 20) in the world.
    Point world = child->convertToWorldSpaceAR(Point::ZERO);
    EXPECT_NEAR(world.x, 120, 1e-4f);
    EXPECT_NEAR(world.y, 20, 1e-4f);
    // The anchor is half of 20, so the child's origin lies at (0, 0) in the parent, which is (100,
    // 0) in the world.
    Point corner = child->convertToWorldSpace(Point::ZERO);
    EXPECT_NEAR(corner.x, 100, 1e-4f);
    EXPECT_NEAR(corner.y, 0, 1e-4f);
    // The way back: (120 - 100) / 2 is 10 in the parent, and 10 in the child counted from its
    // corner. The AR form below counts from the anchor and so gives 0.
    Point local = child->convertToNodeSpace(Point(120, 20));
    EXPECT_NEAR(local.x, 10, 1e-4f);
    EXPECT_NEAR(local.y, 10, 1e-4f);
    Point ar = child->convertToNodeSpaceAR(Point(120, 20));
    EXPECT_NEAR(ar.x, 0, 1e-4f);
    EXPECT_NEAR(ar.y, 0, 1e-4f);

    Node* box = Node::create();
    box->setContentSize(Size(100, 50));
    box->setAnchorPoint(Point(0.5f, 0.5f));
    box->setPosition(100, 100);
    box->setRotation(90);
    // The upright box around the turned node: width and height change places about the centre
    // (100, 100), so it starts at 100 - 25 = 75 and 100 - 50 = 50.
    Rect bb = box->boundingBox();
    EXPECT_NEAR(bb.origin.x, 75, 1e-3f);
    EXPECT_NEAR(bb.origin.y, 50, 1e-3f);
    EXPECT_NEAR(bb.size.width, 50, 1e-3f);
    EXPECT_NEAR(bb.size.height, 100, 1e-3f);
}

TEST_F(NodeTest, VisitComposesModelViewAndCameraTurnsAboutTheAnchor)
{
    Node* parent = Node::create();
    parent->setPosition(100, 0);
    Node* child = Node::create();
    child->setPosition(10, 10);
    parent->addChild(child);

    // The stack is shared by the whole process, so the test starts it from a known state.
    MatrixStack::getInstance().reset();
    parent->visit();
    Point p = child->getModelViewTransform().transformPoint(Point(0, 0));
    EXPECT_NEAR(p.x, 110, 1e-4f);
    EXPECT_NEAR(p.y, 10, 1e-4f);
    // The visit has to pop what it pushed, leaving the base entry alone.
    EXPECT_EQ(MatrixStack::getInstance().depth(MatrixStack::Mode::ModelView), 1u);

    // A camera at rest changes nothing visible.
    child->setContentSize(Size(40, 40));
    child->setAnchorPoint(Point(0.5f, 0.5f));
    Camera* camera = child->getCamera();
    parent->visit();
    Vec3 anchor = child->getModelViewTransform().transformPoint(Vec3{20, 20, 0});
    // The anchor is at (20, 20) in the node, and this point lies 20 to its right. The pair shows
    // both a shift and a turn.
    Vec3 edge = child->getModelViewTransform().transformPoint(Vec3{40, 20, 0});
    EXPECT_NEAR(edge.x - anchor.x, 20, 1e-3f);
    EXPECT_NEAR(edge.z, 0, 1e-3f);

    // Looking from the side turns the node about its anchor; the anchor
    // stays, the right edge swings out of the screen plane.
    camera->setEyeXYZ(Camera::getZEye(), 0, 0);
    parent->visit();
    Vec3 turnedAnchor = child->getModelViewTransform().transformPoint(Vec3{20, 20, 0});
    Vec3 turnedEdge = child->getModelViewTransform().transformPoint(Vec3{40, 20, 0});
    EXPECT_NEAR(turnedAnchor.x, anchor.x, 1e-3f);
    EXPECT_NEAR(turnedAnchor.y, anchor.y, 1e-3f);
    // After a quarter turn the 20 units between the two points lie along z, and nothing of them is
    // left in x. The sign of z is left open.
    EXPECT_NEAR(turnedEdge.x - turnedAnchor.x, 0, 1e-3f);
    EXPECT_NEAR(std::fabs(turnedEdge.z - turnedAnchor.z), 20, 1e-3f);

    // Conversions ignore the camera.
    Point world = child->convertToWorldSpaceAR(Point::ZERO);
    // Without the camera the sum stays 100 + 10, although the drawn node is turned.
    EXPECT_NEAR(world.x, 110, 1e-4f);
    EXPECT_NEAR(world.y, 10, 1e-4f);

    camera->restore();
    // Restoring brings the eye back to its resting distance and clears the flag that marks a
    // camera as moved.
    EXPECT_FALSE(camera->isDirty());
    float x, y, z;
    camera->getEyeXYZ(&x, &y, &z);
    EXPECT_EQ(z, Camera::getZEye());
}

TEST_F(NodeTest, CascadeIsOptInPerNode)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->setOpacity(128);
    parent->setOpacity(128);
    parent->setColor(Color3B{255, 0, 0});
    // Setting the parent's values alone does not change what the child shows.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // The two opacities multiply: 128 * 128 / 255 is 64 after rounding down. White times red gives
    // the parent's red.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 0, 0}));
    // The child's own value is kept apart from the displayed one, which is how switching the
    // cascade off below can bring 128 back.
    EXPECT_EQ(child->getOpacity(), 128);

    // A child added later takes the parent's displayed values.
    Node* late = Node::create();
    parent->addChild(late);
    // The late child is fully opaque by itself, so it shows the parent's 128.
    EXPECT_EQ(late->getDisplayedOpacity(), 128);

    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, UserObjectIsRetained)
{
    Node* node = Node::create();
    // Keeps the node through the clearing of the pool, so its hold on the object can be checked.
    node->retain();
    String* text = String::create("kept");
    node->setUserObject(text);
    AutoreleasePool::root().clear();
    // The pool's reference is gone, so the one that is left is the node's.
    ASSERT_EQ(text->getReferenceCount(), 1u);
    EXPECT_EQ(text->str(), "kept");
    // The count is 1 here, so releasing the old object before retaining the new one would destroy
    // it.
    node->setUserObject(text); // the same object again is harmless
    EXPECT_EQ(text->getReferenceCount(), 1u);
    node->release();
}

TEST_F(NodeTest, ScenesAndLayersAreWindowSizedWithAnchorIgnored)
{
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    // The casts give the list one element type, so both nodes go through the same checks.
    for (Node* node : {static_cast<Node*>(scene), static_cast<Node*>(layer)}) {
        EXPECT_EQ(node->getContentSize(), Size(1136, 640));
        EXPECT_TRUE(node->isIgnoreAnchorPointForPosition());
        EXPECT_EQ(node->getAnchorPoint(), Point(0.5f, 0.5f));
        // With the anchor respected, position 0 would put the origin at minus half the window,
        // (-568, -320).
        EXPECT_EQ(node->convertToWorldSpace(Point::ZERO), Point::ZERO);
    }
    EXPECT_EQ(director()->getWinSize(), Size(1136, 640));
    // A layer takes its size at creation, so the one created next has the new size.
    director()->setDesignResolutionSize(640, 480);
    EXPECT_EQ(Layer::create()->getContentSize(), Size(640, 480));
}

TEST_F(NodeTest, LayerColorKeepsItsQuad)
{
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 128), 100, 50);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), Size(100, 50));
    EXPECT_EQ(layer->getOpacity(), 128);
    EXPECT_EQ(layer->getColor(), (Color3B{255, 0, 0}));
    // Corner 3 is the one opposite the origin, so it holds the width and the height together.
    EXPECT_EQ(layer->getSquareVertices()[3], Point(100, 50));
    EXPECT_NEAR(layer->getSquareColors()[0].a, 128 / 255.0f, 1e-6f);

    layer->changeWidth(30);
    layer->changeHeight(20);
    // Both changes have to rewrite the corners, not just the content size.
    EXPECT_EQ(layer->getSquareVertices()[3], Point(30, 20));
    layer->setOpacity(255);
    layer->setColor(Color3B{0, 0, 255});
    // The corner colours are floats from 0 to 1 and must follow both setters: blue 255 and opacity
    // 255 become 1.
    EXPECT_EQ(layer->getSquareColors()[2], Color4F(0, 0, 1, 1));

    EXPECT_EQ(LayerColor::create()->getContentSize(), Size(1136, 640));
    // Without arguments the layer fills the window but is fully transparent.
    EXPECT_EQ(LayerColor::create()->getOpacity(), 0);
}
