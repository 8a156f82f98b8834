/*
 * Implements the scene graph: a tree of nodes that is entered, updated, drawn and torn down from
 * the top. Each node keeps its children in drawing order, caches its transform to the parent and
 * holds both its own colour and opacity and the displayed ones derived from its parent. Entering
 * and leaving the stage resumes and pauses the node's timers and actions, which live in the
 * director's scheduler and action manager with the node as their key. A frame starts in
 * visitFrame(), which may first look for an opaque node covering the window and mark what lies
 * under it; visit() then walks the tree and skips what was marked.
 */
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Array.h"
#include "engine/base/Assert.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLView.h"
#include "engine/render/MatrixStack.h"
#include "engine/scene/ClippingNode.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Shared by all nodes and raised on each insertion, so among siblings of equal z the later arrival
// gets the higher number and draws on top.
unsigned g_globalOrderOfArrival = 1;

// The one ordering rule for siblings. Insertion, the sorted check and the sort all use it, so they
// cannot disagree about where a child belongs.
bool drawsBefore(const Node* a, const Node* b)
{
    if (a->getZOrder() != b->getZOrder())
        return a->getZOrder() < b->getZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

// Children may add or remove siblings from their callbacks, so life-cycle
// calls walk a retained copy and skip children that left meanwhile.
std::vector<RefPtr<Node>> snapshot(const Array* children)
{
    std::vector<RefPtr<Node>> nodes;
    if (!children)
        return nodes;
    nodes.reserve(children->count());
    for (Ref* child : *children)
        nodes.emplace_back(static_cast<Node*>(child));
    return nodes;
}
} // namespace

// --- Camera ---

void Camera::restore()
{
    m_eye = Vec3{0, 0, kDefaultZEye};
    m_center = Vec3{0, 0, 0};
    m_up = Vec3{0, 1, 0};
    m_dirty = false;
}

void Camera::setEyeXYZ(float x, float y, float z)
{
    m_eye = Vec3{x, y, z};
    m_dirty = true;
}

void Camera::setCenterXYZ(float x, float y, float z)
{
    m_center = Vec3{x, y, z};
    m_dirty = true;
}

void Camera::setUpXYZ(float x, float y, float z)
{
    m_up = Vec3{x, y, z};
    m_dirty = true;
}

void Camera::getEyeXYZ(float* x, float* y, float* z) const
{
    *x = m_eye.x;
    *y = m_eye.y;
    *z = m_eye.z;
}

void Camera::getCenterXYZ(float* x, float* y, float* z) const
{
    *x = m_center.x;
    *y = m_center.y;
    *z = m_center.z;
}

void Camera::getUpXYZ(float* x, float* y, float* z) const
{
    *x = m_up.x;
    *y = m_up.y;
    *z = m_up.z;
}

// The eye must differ from the centre, or there would be no viewing direction. That is why the
// resting eye sits a tiny distance up the z axis and not at the origin.
Mat4 Camera::getViewMatrix() const { return Mat4::lookAt(m_eye, m_center, m_up); }

// --- Node: construction ---

Node* Node::create() { return createAutoreleased<Node>(); }

Node::Node() = default;

Node::~Node()
{
    // Peeking avoids creating a director just to destroy a node, for instance during shutdown.
    if (Director* director = Director::peekInstance()) {
        // The scheduler and the action manager hold plain pointers.
        if (director->getActionManager() && director->getActionManager()->numberOfRunningActionsInTarget(this) > 0)
            director->getActionManager()->removeAllActionsFromTarget(this);
        if (director->getScheduler())
            director->getScheduler()->unscheduleAllForTarget(this);
    }
    // Takes a flagged node out of s_coverCount; otherwise the count would stay above zero and each
    // later frame would search for a cover in vain.
    setOpaqueCover(false);
    if (m_children) {
        // Children may outlive this node when someone else holds them, so their plain parent
        // pointers are cleared before they dangle.
        for (Ref* child : *m_children)
            static_cast<Node*>(child)->m_parent = nullptr;
    }
    delete m_camera;
}

bool Node::init() { return true; }

// --- children ---

void Node::addChild(Node* child) { addChild(child, child ? child->m_zOrder : 0, child ? child->m_tag : kInvalidTag); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->m_tag : kInvalidTag); }

// The shorter overloads end up here. If a check fails the tree is left unchanged. The order
// matters: the child is linked and has its inherited colours before its enter callbacks run, so
// those callbacks see a complete node.
void Node::addChild(Node* child, int zOrder, int tag)
{
    if (!ENGINE_ASSERT(child, "Node::addChild: no child") ||
        !ENGINE_ASSERT(child != this, "Node::addChild: a node cannot be its own child") ||
        !ENGINE_ASSERT(!child->m_parent, "Node::addChild: the child already has a parent"))
        return;
    insertChild(child, zOrder);
    child->m_tag = tag;
    child->setParent(this);
    // Without the cascade the child keeps the displayed colour it already has; the same goes for
    // opacity below.
    if (m_cascadeColorEnabled)
        child->updateDisplayedColor(m_displayedColor);
    if (m_cascadeOpacityEnabled)
        child->updateDisplayedOpacity(m_displayedOpacity);
    // A child added to a node off stage gets no calls now; it enters later, when the parent's
    // onEnter() walks its children.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Shared by addChild() and reorderChild(). It leaves the parent pointer alone and runs no
// callbacks. The binary search relies on the array already being in drawing order.
void Node::insertChild(Node* child, int zOrder)
{
    // The array is made for the first child, so a null m_children means a node that has never had
    // one, and the code that walks children has to test for it.
    if (!m_children)
        m_children = RefPtr<Array>::adopt(new Array());
    child->m_zOrder = zOrder;
    child->m_orderOfArrival = g_globalOrderOfArrival++;
    // Kept in drawing order: after every child of the same or lower z.
    const auto& items = m_children->data();
    // With children of z 0, 0 and 2, a new child of z 0 goes to index 2: its arrival number is
    // higher than those of its equals, but its z is lower than the last one's.
    auto at = std::upper_bound(items.begin(), items.end(), child, [](const Ref* a, const Ref* b) {
        return drawsBefore(static_cast<const Node*>(a), static_cast<const Node*>(b));
    });
    m_children->insertObject(child, static_cast<std::size_t>(at - items.begin()));
}

Node* Node::getChildByTag(int tag) const
{
    // Untagged nodes carry kInvalidTag, so searching for it would return some arbitrary untagged
    // child. With duplicate tags the first child in drawing order wins.
    if (!m_children || tag == kInvalidTag)
        return nullptr;
    for (Ref* child : *m_children)
        if (static_cast<Node*>(child)->m_tag == tag)
            return static_cast<Node*>(child);
    return nullptr;
}

unsigned Node::getChildrenCount() const { return m_children ? static_cast<unsigned>(m_children->count()) : 0; }

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (m_parent)
        m_parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child) { removeChild(child, true); }

void Node::removeChild(Node* child, bool cleanup)
{
    if (!ENGINE_ASSERT(child, "Node::removeChild: no child") ||
        !ENGINE_ASSERT(m_children && m_children->containsObject(child), "Node::removeChild: not a child of this node"))
        return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // The parent is checked again for each child because the exit callbacks of an earlier one may
    // have removed it. Children added by those callbacks are not in the copy and stay.
    for (auto& child : snapshot(m_children))
        if (child->m_parent == this)
            detachChild(child.get(), cleanup);
}

// Takes a child off stage, optionally stops its actions and timers, then unlinks it. The exit
// calls and the cleanup come first, so they can still reach the parent. The local reference keeps
// the child alive after the array lets go of it.
void Node::detachChild(Node* child, bool doCleanup)
{
    RefPtr<Node> keep(child);
    // The child's own state: a sibling may remove it before it entered.
    if (child->m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the actions and timers stay registered but paused by onExit(), so they carry
    // on if the node is added again.
    if (doCleanup)
        child->cleanup();
    // The exit calls may have moved the child already.
    if (child->m_parent != this)
        return;
    child->setParent(nullptr);
    m_children->removeObject(child);
}

// Removes the child and inserts it again without exit or enter calls, and its parent stays set.
// Even with an unchanged z it moves to the end of its z group, because insertChild() gives it a
// new arrival number.
void Node::reorderChild(Node* child, int zOrder)
{
    if (!ENGINE_ASSERT(child, "Node::reorderChild: no child") ||
        !ENGINE_ASSERT(m_children && m_children->containsObject(child), "Node::reorderChild: not a child of this node"))
        return;
    // The array may be the child's sole owner, so it is held between removal and insertion.
    RefPtr<Node> keep(child);
    m_children->removeObject(child);
    insertChild(child, zOrder);
}

// Called on each visit, so the usual case is a single pass that finds the children in order and
// changes nothing.
void Node::sortAllChildren()
{
    if (!m_children || m_children->count() < 2)
        return;
    // Orders of arrival may have been set by hand.
    const auto& items = m_children->data();
    bool sorted = std::is_sorted(items.begin(), items.end(), [](const Ref* a, const Ref* b) {
        return drawsBefore(static_cast<const Node*>(a), static_cast<const Node*>(b));
    });
    if (sorted)
        return;
    // Held while the array is rewritten: replacing a slot releases its
    // previous child, which may have no other owner.
    std::vector<RefPtr<Ref>> ordered(items.begin(), items.end());
    // Stable, so siblings given the same z and the same arrival number keep their relative order
    // and do not swap between frames.
    std::stable_sort(ordered.begin(), ordered.end(), [](const RefPtr<Ref>& a, const RefPtr<Ref>& b) {
        return drawsBefore(static_cast<const Node*>(a.get()), static_cast<const Node*>(b.get()));
    });
    for (std::size_t i = 0; i < ordered.size(); ++i)
        m_children->replaceObjectAtIndex(i, ordered[i].get());
}

void Node::setZOrder(int zOrder)
{
    // Goes through the parent so that its array stays in drawing order. Without a parent the value
    // is just stored, and addChild(child) picks it up later.
    if (m_parent)
        m_parent->reorderChild(this, zOrder);
    else
        m_zOrder = zOrder;
}

// --- geometry ---

void Node::markTransformDirty() { m_transformDirty = true; }

// Like the other geometry setters, it stores the value and flags the cached matrix;
// nodeToParentTransform() rebuilds it on the next request. Descendants need no flag, since each
// caches just its own step to its parent.
void Node::setPosition(const Point& position)
{
    m_position = position;
    markTransformDirty();
}

void Node::setRotation(float degrees)
{
    m_rotationX = m_rotationY = degrees;
    markTransformDirty();
}

void Node::setRotationX(float degrees)
{
    m_rotationX = degrees;
    markTransformDirty();
}

void Node::setRotationY(float degrees)
{
    m_rotationY = degrees;
    markTransformDirty();
}

void Node::setScale(float scale)
{
    m_scaleX = m_scaleY = scale;
    markTransformDirty();
}

void Node::setScaleX(float scale)
{
    m_scaleX = scale;
    markTransformDirty();
}

void Node::setScaleY(float scale)
{
    m_scaleY = scale;
    markTransformDirty();
}

void Node::setSkewX(float degrees)
{
    m_skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees)
{
    m_skewY = degrees;
    markTransformDirty();
}

void Node::setAnchorPoint(const Point& anchor)
{
    m_anchorPoint = anchor;
    // The anchor is a fraction of the content size: (0.5, 0.5) on a 100 x 50 node gives (50, 25).
    // setContentSize() repeats this, as the product depends on both values.
    m_anchorPointInPoints = Point(m_contentSize.width * anchor.x, m_contentSize.height * anchor.y);
    markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore)
{
    m_ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size)
{
    m_contentSize = size;
    m_anchorPointInPoints = Point(size.width * m_anchorPoint.x, size.height * m_anchorPoint.y);
    markTransformDirty();
}

Rect Node::boundingBox() const
{
    return nodeToParentTransform().apply(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

void Node::setVisible(bool visible) { m_visible = visible; }

// --- colour and opacity ---

void Node::setColor(const Color3B& color)
{
    // The real colour is what the caller asked for and is never overwritten by the cascade, so the
    // displayed one can be derived afresh whenever a parent changes.
    m_realColor = color;
    Color3B parentColor = Color3B::WHITE;
    if (m_parent && m_parent->isCascadeColorEnabled())
        parentColor = m_parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::setOpacity(std::uint8_t opacity)
{
    m_realOpacity = opacity;
    std::uint8_t parentOpacity = 255;
    if (m_parent && m_parent->isCascadeOpacityEnabled())
        parentOpacity = m_parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    // Integer arithmetic that rounds down: 200 under a parent value of 128 gives 25600 / 255 =
    // 100. White leaves a channel unchanged, as x * 255 / 255 is exactly x.
    m_displayedColor.r = static_cast<std::uint8_t>(m_realColor.r * parentColor.r / 255);
    m_displayedColor.g = static_cast<std::uint8_t>(m_realColor.g * parentColor.g / 255);
    m_displayedColor.b = static_cast<std::uint8_t>(m_realColor.b * parentColor.b / 255);
    // Children receive the displayed colour, not the real one, so tints multiply down the tree
    // until a node with the cascade off stops them.
    if (m_cascadeColorEnabled && m_children)
        for (Ref* child : *m_children)
            static_cast<Node*>(child)->updateDisplayedColor(m_displayedColor);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    m_displayedOpacity = static_cast<std::uint8_t>(m_realOpacity * parentOpacity / 255);
    if (m_cascadeOpacityEnabled && m_children)
        for (Ref* child : *m_children)
            static_cast<Node*>(child)->updateDisplayedOpacity(m_displayedOpacity);
}

void Node::setCascadeColorEnabled(bool enabled)
{
    if (m_cascadeColorEnabled == enabled)
        return;
    m_cascadeColorEnabled = enabled;
    // Turning the cascade off passes white, which removes this node's tint from its children and
    // returns them to their real colours.
    Color3B passed = enabled ? m_displayedColor : Color3B::WHITE;
    if (m_children)
        for (Ref* child : *m_children)
            static_cast<Node*>(child)->updateDisplayedColor(passed);
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    if (m_cascadeOpacityEnabled == enabled)
        return;
    m_cascadeOpacityEnabled = enabled;
    // 255 is the neutral opacity, as white is for colour.
    std::uint8_t passed = enabled ? m_displayedOpacity : 255;
    if (m_children)
        for (Ref* child : *m_children)
            static_cast<Node*>(child)->updateDisplayedOpacity(passed);
}

// --- transforms ---

AffineTransform Node::nodeToParentTransform() const
{
    if (!m_transformDirty)
        return m_transform;

    // parent = P + R * S * K * (local - A): skew, then scale, then the
    // clockwise rotation, all about the anchor A; P is the position (of the
    // bottom-left corner when the anchor is ignored for position).
    Point pos = m_position;
    // Adding the anchor offset makes the bottom-left corner land on the position when the node is
    // neither scaled, rotated nor skewed; the anchor still serves as the pivot.
    if (m_ignoreAnchorPointForPosition)
        pos += m_anchorPointInPoints;

    // The Y angle turns the x axis and the X angle turns the y axis. Equal angles make a plain
    // rotation; different ones shear the node.
    float rx = degreesToRadians(m_rotationX), ry = degreesToRadians(m_rotationY);
    // Images of the unit axes under R * S.
    float xa = std::cos(ry) * m_scaleX, xb = -std::sin(ry) * m_scaleX;
    // With both angles at 90 degrees and scale 1, the x axis maps to (0, -1) and the y axis to (1,
    // 0), which is a clockwise turn.
    float ya = std::sin(rx) * m_scaleY, yb = std::cos(rx) * m_scaleY;

    float tanX = m_skewX != 0 ? std::tan(degreesToRadians(m_skewX)) : 0;
    float tanY = m_skewY != 0 ? std::tan(degreesToRadians(m_skewY)) : 0;
    AffineTransform t;
    // Skew sends the unit x axis to (1, tanY) and the unit y axis to (tanX, 1); each is then
    // expressed in the rotated and scaled axes from above.
    t.a = xa + ya * tanY;
    t.b = xb + yb * tanY;
    t.c = xa * tanX + ya;
    t.d = xb * tanX + yb;
    const Point& an = m_anchorPointInPoints;
    // Chosen so that the anchor lands on pos. With scale 2, anchor (50, 25) and pos (100, 100), tx
    // = 100 - 100 = 0 and ty = 100 - 50 = 50, and the anchor maps back to (100, 100).
    t.tx = pos.x - (t.a * an.x + t.c * an.y);
    t.ty = pos.y - (t.b * an.x + t.d * an.y);

    m_transform = t;
    m_transformDirty = false;
    return m_transform;
}

AffineTransform Node::parentToNodeTransform() const { return nodeToParentTransform().invert(); }

AffineTransform Node::nodeToWorldTransform() const
{
    AffineTransform t = nodeToParentTransform();
    // Applies the node's own step first, then each ancestor's up to the root. The order cannot be
    // swapped, since matrix products do not commute.
    for (const Node* p = m_parent; p; p = p->m_parent)
        t = t.concat(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().invert(); }

Point Node::convertToNodeSpace(const Point& worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Point Node::convertToWorldSpace(const Point& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Point Node::convertToNodeSpaceAR(const Point& worldPoint) const
{
    // Moves the origin from the bottom-left corner to the anchor; convertToWorldSpaceAR() adds the
    // same offset back before converting.
    return convertToNodeSpace(worldPoint) - m_anchorPointInPoints;
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const
{
    return convertToWorldSpace(nodePoint + m_anchorPointInPoints);
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Point Node::convertTouchToNodeSpaceAR(const Touch* touch) const
{
    return convertToNodeSpaceAR(touch->getLocation());
}

Camera* Node::getCamera()
{
    // Created on first request and deleted by the destructor. From then on transform() multiplies
    // the camera in on each visit, even when it is at rest.
    if (!m_camera)
        m_camera = new Camera();
    return m_camera;
}

void Node::setUserObject(Ref* object) { m_userObject = object; }

// --- life cycle ---

void Node::onEnter()
{
    // Set before the children are walked, so a child added from a callback enters through
    // addChild(). The m_running test in the loop then keeps such a child from entering twice.
    m_running = true;
    resumeSchedulerAndActions();
    for (auto& child : snapshot(m_children))
        if (child->m_parent == this && !child->m_running)
            child->onEnter();
}

void Node::onEnterTransitionDidFinish()
{
    for (auto& child : snapshot(m_children))
        if (child->m_parent == this)
            child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart()
{
    for (auto& child : snapshot(m_children))
        if (child->m_parent == this)
            child->onExitTransitionDidStart();
}

void Node::onExit()
{
    pauseSchedulerAndActions();
    // Cleared before the children leave, so a child added from one of their exit callbacks is not
    // put on stage under a node that is leaving it.
    m_running = false;
    for (auto& child : snapshot(m_children))
        if (child->m_parent == this && child->m_running)
            child->onExit();
}

void Node::cleanup()
{
    // Drops actions and timers throughout the subtree but leaves the nodes linked and their
    // running state as it is.
    stopAllActions();
    unscheduleAllSelectors();
    for (auto& child : snapshot(m_children))
        if (child->m_parent == this)
            child->cleanup();
}

// --- drawing ---

std::uint64_t Node::s_coverFrame = 0;
// Frame numbers are never reused, so a mark left in a node by an earlier frame cannot match the
// current one and needs no clearing. s_coverFrame is 0 whenever no cover is in force.
std::uint64_t Node::s_lastCoverFrame = 0;
// Counts flagged nodes wherever they are, in the drawn tree or not; at zero visitFrame() skips the
// search.
unsigned Node::s_coverCount = 0;

void Node::setOpaqueCover(bool cover)
{
    // Repeated calls with the same value must not change the count, which has to equal the number
    // of flagged nodes.
    if (cover == m_opaqueCover)
        return;
    m_opaqueCover = cover;
    if (cover)
        ++s_coverCount;
    else
        --s_coverCount;
}

// Takes the window's corners into the node's space. An affine map keeps the window convex, so four
// corners inside the box mean the whole window is inside. A 960 x 640 node at scale 0.5 from the
// origin covers a 480 x 320 window: the corner (480, 320) maps to (960, 640).
bool Node::boxCoversWindow(const Size& window) const
{
    // Conversions ignore cameras; the search only gets here through nodes
    // whose cameras are at rest.
    const float slack = 0.01f;
    const Point corners[] = {{0, 0}, {window.width, 0}, {0, window.height}, {window.width, window.height}};
    for (const Point& corner : corners) {
        Point p = convertToNodeSpace(corner);
        if (p.x < -slack || p.y < -slack || p.x > m_contentSize.width + slack || p.y > m_contentSize.height + slack)
            return false;
    }
    return true;
}

// Returns the last cover in the order of the search, or null. A failed test here rules out the
// whole subtree, because children inherit the visibility, depth and camera of this node.
Node* Node::findWindowCover(const Size& window)
{
    if (!m_visible || m_vertexZ != 0)
        return nullptr;
    if (m_camera) {
        const Mat4 view = m_camera->getViewMatrix();
        static const Mat4 rest;
        // The tolerance lets a resting camera pass, whose eye is off the origin by about 1.2e-7.
        for (int i = 0; i < 16; ++i)
            if (std::fabs(view.m[i] - rest.m[i]) > 1e-5f)
                return nullptr;
    }
    // A stencil may cut holes into whatever lies under it.
    if (dynamic_cast<ClippingNode*>(this))
        return nullptr;
    // A cover hides what was drawn before its visit began, so a later one
    // (a child included) takes over.
    Node* found = m_opaqueCover && boxCoversWindow(window) ? this : nullptr;
    if (m_children) {
        // hideWhatIsUnder() takes a child's place in the array as its place in drawing order, so
        // the array has to be in order before marks are set.
        sortAllChildren();
        for (Ref* child : *m_children)
            if (Node* cover = static_cast<Node*>(child)->findWindowCover(window))
                found = cover;
    }
    return found;
}

void Node::hideWhatIsUnder()
{
    // Up the chain: earlier siblings are drawn wholly before, and a parent's
    // own drawing comes before a child of z >= 0.
    for (Node* child = this; Node* parent = child->m_parent; child = parent) {
        // If the cover lies inside the second of three siblings, the first is marked and the third
        // is still drawn. One mark is enough for a whole subtree, because visit() returns before
        // descending into it.
        for (Ref* sibling : *parent->m_children) {
            if (sibling == child)
                break;
            static_cast<Node*>(sibling)->m_hiddenInFrame = s_coverFrame;
        }
        // A child of negative z is drawn before its parent's own drawing, so that drawing lies on
        // top of the cover and must stay.
        if (child->m_zOrder >= 0)
            parent->m_drawHiddenInFrame = s_coverFrame;
    }
}

void Node::visitFrame(Node* root)
{
    if (!root)
        return;
    Node* cover = s_coverCount > 0 ? root->findWindowCover(Director::getInstance()->getWinSize()) : nullptr;
    if (cover) {
        // A new number makes the marks set next valid for this frame alone.
        s_coverFrame = ++s_lastCoverFrame;
        cover->hideWhatIsUnder();
    }
    root->visit();
    // Back to 0, so a visit() made outside a frame ignores the marks and draws in full.
    s_coverFrame = 0;
}

void Node::visit()
{
    if (!m_visible)
        return;
    // Only the window has a cover; a render texture gets everything.
    const GLView* view = s_coverFrame != 0 ? GLView::getCurrent() : nullptr;
    const bool covered = s_coverFrame != 0 && !(view && view->isRenderTargetBound());
    // Leaves before the stack is touched, so a hidden node keeps the model-view matrix of its last
    // drawn visit.
    if (covered && m_hiddenInFrame == s_coverFrame)
        return;
    MatrixStack& stack = MatrixStack::getInstance();
    // Matched by the pop at the end. Nothing may return in between, or later siblings would be
    // drawn with this node's matrix.
    stack.push(MatrixStack::Mode::ModelView);
    transform();

    // Shared by both loops: with z values -1, 0 and 2 the first loop stops at index 1, the node
    // draws itself, and the second loop goes on from there.
    std::size_t i = 0;
    if (m_children && !m_children->empty()) {
        sortAllChildren();
        for (; i < m_children->count(); ++i) {
            Node* child = static_cast<Node*>(m_children->objectAtIndex(i));
            if (child->m_zOrder >= 0)
                break;
            child->visit();
        }
    }
    // Skips just this node's own drawing; its children are still visited, since the cover is one
    // of them or lies deeper.
    if (!covered || m_drawHiddenInFrame != s_coverFrame)
        draw();
    for (; m_children && i < m_children->count(); ++i)
        static_cast<Node*>(m_children->objectAtIndex(i))->visit();

    stack.pop(MatrixStack::Mode::ModelView);
}

void Node::setShaderProgram(GLProgram* program) { m_shaderProgram = program; }

void Node::transform()
{
    MatrixStack& stack = MatrixStack::getInstance();
    const auto mode = MatrixStack::Mode::ModelView;
    Mat4 local = Mat4::fromAffine(nodeToParentTransform());
    // Element 14 is the z translation, which the 2D affine transform has no room for.
    local.m[14] = m_vertexZ;
    stack.multiply(mode, local);
    if (m_camera) {
        // The camera turns the node about its anchor.
        const Point& an = m_anchorPointInPoints;
        // Read from the right: move the anchor to the origin, apply the view, move it back.
        // Children are drawn with this matrix on the stack and so inherit the camera.
        stack.multiply(mode, Mat4::translation(an.x, an.y, 0) * m_camera->getViewMatrix()
                                 * Mat4::translation(-an.x, -an.y, 0));
    }
    // Kept so that draw() can read the matrix through getModelViewTransform().
    m_modelView = stack.top(mode);
}

// --- actions ---

ActionManager* Node::getActionManager() const { return Director::getInstance()->getActionManager(); }

Action* Node::runAction(Action* action)
{
    if (!ENGINE_ASSERT(action, "Node::runAction: no action"))
        return nullptr;
    // An action started off stage is added paused, and onEnter() resumes it.
    getActionManager()->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() { getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { getActionManager()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return getActionManager()->getActionByTag(tag, this); }

unsigned Node::numberOfRunningActions() const { return getActionManager()->numberOfRunningActionsInTarget(this); }

// --- timers ---

Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }

bool Node::isScheduled(SEL_SCHEDULE selector) const { return getScheduler()->isScheduled(selector, this); }

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority)
{
    // The lambda holds a plain pointer to this node, which is why the destructor must unschedule
    // it.
    getScheduler()->scheduleUpdateForTarget(this, priority, !m_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { getScheduler()->unscheduleUpdateForTarget(this); }

void Node::schedule(SEL_SCHEDULE selector) { schedule(selector, 0, Scheduler::kRepeatForever, 0); }

void Node::schedule(SEL_SCHEDULE selector, float interval)
{
    schedule(selector, interval, Scheduler::kRepeatForever, 0);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay)
{
    // The other schedule overloads and scheduleOnce() end here. Timers of a node off stage start
    // paused and wait for onEnter().
    getScheduler()->scheduleSelector(selector, this, interval, repeat, delay, !m_running);
}

// A repeat count of 0 means no further calls after the first one, which comes after the delay.
void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0, 0, delay); }

void Node::unschedule(SEL_SCHEDULE selector) { getScheduler()->unscheduleSelector(selector, this); }

void Node::unscheduleAllSelectors()
{
    Scheduler* scheduler = getScheduler();
    // Read before the timers are dropped, since the paused state may go with them.
    bool paused = scheduler->isTargetPaused(this);
    scheduler->unscheduleAllForTarget(this);
    // Forgetting the timers must not forget that the node is off stage.
    if (paused)
        scheduler->pauseTarget(this);
}

void Node::resumeSchedulerAndActions()
{
    // Timers and actions are kept by two separate managers, so both must be switched together,
    // here and when pausing.
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
}

void Node::pauseSchedulerAndActions()
{
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
}

} // namespace engine
