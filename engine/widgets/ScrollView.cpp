/*
 * Scrolls a container node behind a fixed window by changing the container's position, which is
 * also the record of the current offset. A drag moves it through setContentOffset and keeps the
 * latest step in m_scrollDistance; after release a per-frame callback goes on applying that step
 * while shrinking it. A container left outside its limits is brought back by relocateContainer,
 * which can run a tagged action on it. Movement is reported through the virtual scrolled(), so a
 * subclass can react to it. The touch handlers share m_touches, m_dragging, m_touchMoved and
 * m_touchLength, which decide whether a finger drags, pinches or is ignored.
 */
#include "engine/scene/ScaledWorldRect.h"
#include "engine/widgets/ScrollView.h"


#include "engine/actions/CallFunction.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/render/GL.h"
#include "engine/render/GLView.h"
#include "engine/render/MatrixStack.h"
#include "engine/widgets/NodeVisibility.h"
#include "engine/widgets/ScrollViewDelegate.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Applied once per frame, whatever the frame time. A last drag step of 10 points glides on by 10,
// 9.5, 9.03 and so on; after 45 frames the step is below 1 and the container has gone about 180
// points.
constexpr float kDeaccelerateRate = 0.95f;
// Below this step (points per frame) the glide ends.
constexpr float kDeaccelerateDistance = 1.0f;
// How far past an edge the container may be pulled, as a share of the view.
constexpr float kBounceBackFactor = 0.2f;
// Seconds taken by an animated setContentOffset, and so by the spring back from relocateContainer.
constexpr float kBounceDuration = 0.15f;
// A finger has to travel this far before the view starts to follow it, so a
// tap with a little jitter still reaches the cells.
constexpr float kMoveInch = 7.0f / 160.0f;
// Marks the scroll action on the container, so that a new animation or a finger can stop it and
// leave other actions there running.
constexpr int kAnimatedScrollTag = 0x5C011;

// Points times the mean of the two view scales give pixels, which the dpi turns into inches. At
// scale 2 and 320 dpi, 7 points are 14 pixels or 0.04375 inch, just the threshold. The sign is
// kept, so the caller has to compare the absolute value.
float pointsToInches(float points)
{
    GLView* view = GLView::getCurrent();
    float scale = view ? (view->getScaleX() + view->getScaleY()) / 2 : 1.0f;
    float dpi = view ? view->getDeviceDpi() : GLView::kDefaultDpi;
    return points * scale / (dpi > 0 ? dpi : GLView::kDefaultDpi);
}
} // namespace

ScrollView* ScrollView::create() { return createAutoreleased<ScrollView>(); }

ScrollView* ScrollView::create(const Size& viewSize, Node* container)
{
    auto* view = new ScrollView();
    if (view->initWithViewSize(viewSize, container)) {
        view->autorelease();
        return view;
    }
    // Not yet in the autorelease pool, so a view that failed to initialise has to be deleted here.
    delete view;
    return nullptr;
}

ScrollView::ScrollView() = default;

ScrollView::~ScrollView()
{
    if (m_container)
        m_container->release();
}

bool ScrollView::init() { return initWithViewSize(Size(200, 200), nullptr); }

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container)
{
    if (!Layer::init())
        return false;
    if (!container) {
        container = Node::create();
        if (!container)
            return false;
    }
    // The container's corner is its position, whatever anchor it has.
    container->ignoreAnchorPointForPosition(true);
    // With anchor and position at zero, offset (0, 0) puts the container's lower left corner on
    // the view's. The limits in minContainerOffset and maxContainerOffset rely on this.
    container->setAnchorPoint(Point::ZERO);
    container->setPosition(Point::ZERO);
    assignRetained(m_container, container);
    setViewSize(viewSize);

    m_touchMode = TouchMode::OneByOne;
    m_touchPriority = 0;
    setTouchEnabled(true);
    addChild(m_container);
    return true;
}

void ScrollView::registerWithTouchDispatcher()
{
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority, false);
}

// Clears the touch state without starting a glide or a spring back. It serves the cases where no
// end or cancel event can be counted on to empty m_touches.
void ScrollView::forgetTouches()
{
    m_touches.clear();
    m_dragging = false;
    m_touchMoved = false;
    m_touchLength = 0;
}

void ScrollView::onExit()
{
    // The dispatcher drops our claims when we unregister; forget the fingers too.
    forgetTouches();
    // A glide still running is dropped, so it does not go on when the view enters a scene again.
    unschedule(schedule_selector(ScrollView::deaccelerateScrolling));
    Layer::onExit();
}

void ScrollView::setTouchEnabled(bool enabled)
{
    if (!enabled)
        forgetTouches();
    Layer::setTouchEnabled(enabled);
}

// --- geometry ---

void ScrollView::setViewSize(const Size& size)
{
    // View size and content size are one value kept in two places, so both setters write both.
    // Calling the Layer version directly keeps them from calling each other.
    m_viewSize = size;
    Layer::setContentSize(size);
}

void ScrollView::setContentSize(const Size& size)
{
    m_viewSize = size;
    Layer::setContentSize(size);
}

Size ScrollView::getContainerSize() const { return m_container ? m_container->getContentSize() : Size::ZERO; }

void ScrollView::setContainerSize(const Size& size)
{
    if (!m_container)
        return;
    m_container->setContentSize(size);
}

void ScrollView::setContainer(Node* container)
{
    // Setting the current container again is ignored; it would otherwise be detached and cleaned
    // up just to be added back.
    if (!container || container == m_container)
        return;
    container->ignoreAnchorPointForPosition(true);
    container->setAnchorPoint(Point::ZERO);
    container->setPosition(Point::ZERO);
    if (m_container)
        m_container->removeFromParentAndCleanup(true);
    assignRetained(m_container, container);
    addChild(m_container);
}

// A view 200 wide over content 500 wide gives -300 to 0. Over content 100 wide the min is 100 and
// the max 0, so high is raised to 100 and the range is that one value. Callers clamp with these
// bounds and need low not to exceed high.
void ScrollView::restingRange(Point& low, Point& high) const
{
    // A container smaller than the view has its min offset above its max:
    // it rests at the min offset alone.
    low = minContainerOffset();
    high = maxContainerOffset();
    high.x = std::max(high.x, low.x);
    high.y = std::max(high.y, low.y);
}

Point ScrollView::maxContainerOffset() const { return Point::ZERO; }

// The scaled size is used, so the limits follow the zoom: content 300 wide in a view 200 wide
// gives -100 at scale 1 and -400 at scale 2.
Point ScrollView::minContainerOffset() const
{
    if (!m_container)
        return Point::ZERO;
    const Size& content = m_container->getContentSize();
    return Point(m_viewSize.width - content.width * m_container->getScaleX(),
                 m_viewSize.height - content.height * m_container->getScaleY());
}

Rect ScrollView::getViewRect() const
{
    return scaledWorldRect(this, m_viewSize);
}

// Moves the view's window into container coordinates and compares there, so the node should be a
// direct child of the container, as its bounding box is in its parent's space. With offset -300
// and scale 2, a view 200 wide covers 150 to 250.
bool ScrollView::isNodeVisible(Node* node) const
{
    if (!node || !m_container)
        return false;
    Point offset = getContentOffset();
    Size size = m_viewSize;
    float scale = getZoomScale();
    Rect viewRect(-offset.x / scale, -offset.y / scale, size.width / scale, size.height / scale);
    return viewRect.intersectsRect(node->boundingBox());
}

// --- offset ---

Point ScrollView::getContentOffset() const { return m_container ? m_container->getPosition() : Point::ZERO; }

void ScrollView::setContentOffset(const Point& offset, bool animated)
{
    if (!m_container)
        return;
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    Point target = offset;
    // With bounce the offset is taken as given, which lets a drag pull the container past its
    // edge; relocateContainer brings it back later.
    if (!m_bounceable) {
        Point low, high;
        restingRange(low, high);
        target.x = std::max(low.x, std::min(high.x, target.x));
        target.y = std::max(low.y, std::min(high.y, target.y));
    }
    // The position has to be set before scrolled(), whose listeners read the new offset from the
    // container.
    m_container->setPosition(target);
    scrolled();
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float seconds)
{
    if (!m_container)
        return;
    // Two moves running on one container would fight over its position, so the earlier one is
    // stopped.
    m_container->stopActionByTag(kAnimatedScrollTag);
    // The captured reference keeps the view alive for as long as the action holds the callback.
    RefPtr<ScrollView> self(this);
    auto* sequence = Sequence::create(MoveTo::create(seconds, offset), CallFunction::create([self] {
                                          self->stoppedAnimatedScroll();
                                      }));
    sequence->setTag(kAnimatedScrollTag);
    m_container->runAction(sequence);
    // The action moves the container without going through setContentOffset, so this per-frame
    // callback reports the movement.
    schedule(schedule_selector(ScrollView::performedAnimatedScroll));
}

void ScrollView::performedAnimatedScroll(float)
{
    // The finger stopped the action in touchBegan, so the sequence's closing callback will not
    // come and the reporting has to end itself.
    if (m_dragging) {
        unschedule(schedule_selector(ScrollView::performedAnimatedScroll));
        return;
    }
    scrolled();
}

void ScrollView::stoppedAnimatedScroll()
{
    unschedule(schedule_selector(ScrollView::performedAnimatedScroll));
    // Reports the final position once the move is done.
    scrolled();
}

// Clamps just the axes the direction allows, so a horizontal view keeps its vertical offset. If
// the container is already inside, nothing is moved or reported.
void ScrollView::relocateContainer(bool animated)
{
    if (!m_container)
        return;
    Point oldPoint = m_container->getPosition();
    Point low, high;
    restingRange(low, high);
    Point newPoint = oldPoint;
    if (m_direction == Direction::Both || m_direction == Direction::Horizontal)
        newPoint.x = std::max(low.x, std::min(high.x, newPoint.x));
    if (m_direction == Direction::Both || m_direction == Direction::Vertical)
        newPoint.y = std::max(low.y, std::min(high.y, newPoint.y));
    if (newPoint != oldPoint)
        setContentOffset(newPoint, animated);
}

// --- zoom ---

float ScrollView::getZoomScale() const { return m_container ? m_container->getScaleX() : 1.0f; }

// The centre is noted in container coordinates, the scale is changed, and the shift of that point
// within the view is then undone through the offset. With centre 100, offset 0 and a scale going
// from 1 to 2, the point lands at 200, so the offset becomes -100.
void ScrollView::setZoomScale(float scale)
{
    if (!m_container)
        return;
    scale = std::max(m_minScale, std::min(m_maxScale, scale));
    if (m_container->getScaleX() == scale)
        return;
    // Keep the point under the view's centre (or the pinch centre) in place.
    Point centre = m_touchLength == 0.0f ? Point(m_viewSize.width / 2, m_viewSize.height / 2) : m_touchPoint;
    Point worldCentre = convertToWorldSpace(centre);
    Point inContainer = m_container->convertToNodeSpace(worldCentre);
    m_container->setScale(scale);
    Point moved = convertToNodeSpace(m_container->convertToWorldSpace(inContainer));
    // The delegate hears of the zoom first and of the corrected offset after it, through
    // scrolled().
    zoomed();
    setContentOffset(m_container->getPosition() + (centre - moved));
}

// --- notifications ---

void ScrollView::scrolled()
{
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
}

void ScrollView::zoomed()
{
    if (m_delegate)
        m_delegate->scrollViewDidZoom(this);
}

// --- touches ---

bool ScrollView::touchBegan(Touch* touch)
{
    if (!isVisibleInTree(this) || !m_container)
        return false;
    Rect frame = getViewRect();
    // Once a drag has passed the threshold, further fingers are refused, so a drag cannot turn
    // into a pinch midway.
    if (m_touches.size() > 2 || m_touchMoved || !frame.containsPoint(touch->getLocation()))
        return false;
    if (std::find(m_touches.begin(), m_touches.end(), touch) == m_touches.end())
        m_touches.push_back(touch);

    if (m_touches.size() == 1) {
        // Kept in the view's own space, which stays still while the container moves; touchMoved
        // measures its steps from here.
        m_touchPoint = convertTouchToNodeSpace(touch);
        m_touchMoved = false;
        m_dragging = true;
        m_scrollDistance = Point::ZERO;
        m_touchLength = 0;
        // A finger stops a glide or an animated scroll.
        unschedule(schedule_selector(ScrollView::deaccelerateScrolling));
        m_container->stopActionByTag(kAnimatedScrollTag);
    } else if (m_touches.size() == 2) {
        Point a = convertTouchToNodeSpace(m_touches[0]);
        Point b = convertTouchToNodeSpace(m_touches[1]);
        m_touchPoint = Point::lerp(a, b, 0.5f);
        // Measured in the container's space, so the length is in unscaled content units, as
        // touchMoved expects.
        m_touchLength = m_container->convertTouchToNodeSpace(m_touches[0])
                            .distance(m_container->convertTouchToNodeSpace(m_touches[1]));
        // Turns off the one-finger path in touchMoved, also for the finger that is left when a
        // pinch ends.
        m_dragging = false;
    }
    return true;
}

void ScrollView::touchMoved(Touch* touch)
{
    if (!isVisible() || !m_container)
        return;
    if (std::find(m_touches.begin(), m_touches.end(), touch) == m_touches.end())
        return;

    if (m_touches.size() == 1 && m_dragging) {
        Point newPoint = convertTouchToNodeSpace(touch);
        Point moveDistance = newPoint - m_touchPoint;
        float distance = 0;
        // Movement across the scrolling axis does not count towards the threshold: 3 points down
        // and 30 sideways in a vertical view count as 3.
        switch (m_direction) {
        case Direction::Vertical: distance = moveDistance.y; break;
        case Direction::Horizontal: distance = moveDistance.x; break;
        default: distance = moveDistance.length(); break;
        }
        if (!m_touchMoved && std::fabs(pointsToInches(distance)) < kMoveInch)
            return;
        // The first move past the threshold only starts the drag, so the
        // content does not jump by the threshold.
        if (!m_touchMoved)
            moveDistance = Point::ZERO;
        m_touchPoint = newPoint;
        m_touchMoved = true;

        if (m_direction == Direction::Vertical)
            moveDistance.x = 0;
        else if (m_direction == Direction::Horizontal)
            moveDistance.y = 0;
        else if (m_direction == Direction::None)
            moveDistance = Point::ZERO;

        Point position = m_container->getPosition() + moveDistance;
        // The last step before release becomes the first step of the glide, so it sets the glide's
        // speed and direction.
        m_scrollDistance = moveDistance;
        setContentOffset(position);
    } else if (m_touches.size() == 2 && !m_dragging) {
        float length = m_container->convertTouchToNodeSpace(m_touches[0])
                           .distance(m_container->convertTouchToNodeSpace(m_touches[1]));
        // The same finger distance measures shorter in the container as the scale grows, so the
        // ratio is multiplied by the current scale. Fingers 100 apart at scale 1 and then 150
        // apart give 1.5; a further event at 150 measures 100 again and leaves it at 1.5.
        if (m_touchLength > 0)
            setZoomScale(getZoomScale() * length / m_touchLength);
    }
}

void ScrollView::touchEnded(Touch* touch)
{
    if (std::find(m_touches.begin(), m_touches.end(), touch) == m_touches.end())
        return;
    // This has to come before removeTouch, which clears m_touchMoved. That call also clears
    // m_dragging, so the first glide frame does not take itself for a drag and stop.
    if (m_touches.size() == 1 && m_touchMoved && isVisible())
        schedule(schedule_selector(ScrollView::deaccelerateScrolling));
    removeTouch(touch);
}

void ScrollView::touchCancelled(Touch* touch)
{
    if (std::find(m_touches.begin(), m_touches.end(), touch) == m_touches.end())
        return;
    removeTouch(touch);
    // A cancelled drag does not glide; the container goes back inside its limits once the last
    // finger is gone.
    if (m_touches.empty())
        relocateContainer(true);
}

void ScrollView::removeTouch(Touch* touch)
{
    std::erase(m_touches, touch);
    if (m_touches.empty()) {
        m_dragging = false;
        m_touchMoved = false;
        m_touchLength = 0;
    }
}

void ScrollView::deaccelerateScrolling(float)
{
    if (m_dragging || !m_container) {
        unschedule(schedule_selector(ScrollView::deaccelerateScrolling));
        return;
    }
    Point low, high;
    restingRange(low, high);
    if (m_bounceable) {
        // A glide may carry the container a little past its edges.
        Point bounce(m_viewSize.width * kBounceBackFactor, m_viewSize.height * kBounceBackFactor);
        // For a view 200 wide over content 500 wide, the range grows from -300..0 to -340..40.
        low -= bounce;
        high += bounce;
    }

    const bool alongX = m_direction == Direction::Both || m_direction == Direction::Horizontal;
    const bool alongY = m_direction == Direction::Both || m_direction == Direction::Vertical;
    Point current = m_container->getPosition();
    // Let go beyond the glide's bounds: straight back, without a jump.
    bool outside = (alongX && (current.x < low.x || current.x > high.x))
                   || (alongY && (current.y < low.y || current.y > high.y));
    if (outside) {
        unschedule(schedule_selector(ScrollView::deaccelerateScrolling));
        m_scrollDistance = Point::ZERO;
        relocateContainer(true);
        return;
    }

    Point position = current + m_scrollDistance;
    bool hitEdge = false;
    // An edge counts as hit just along an axis that is moving. Without bounce, content that fits
    // the view exactly across already lies on its limit, and would otherwise end a glide along the
    // other axis in its first frame.
    auto clampAxis = [&hitEdge](float value, float lowest, float highest, float step) {
        if (step != 0 && (value <= lowest || value >= highest))
            hitEdge = true;
        return std::max(lowest, std::min(highest, value));
    };
    if (alongX)
        position.x = clampAxis(position.x, low.x, high.x, m_scrollDistance.x);
    if (alongY)
        position.y = clampAxis(position.y, low.y, high.y, m_scrollDistance.y);
    // Shrunk after use, so the first frame moves by the full last drag step.
    m_scrollDistance *= kDeaccelerateRate;
    setContentOffset(position);

    if ((std::fabs(m_scrollDistance.x) <= kDeaccelerateDistance && std::fabs(m_scrollDistance.y) <= kDeaccelerateDistance)
        || hitEdge) {
        // The glide may end in the margin past an edge, so the container is sent back; inside the
        // limits relocateContainer changes nothing.
        unschedule(schedule_selector(ScrollView::deaccelerateScrolling));
        m_scrollDistance = Point::ZERO;
        relocateContainer(true);
    }
}

// --- drawing ---

void ScrollView::visit()
{
    // Returning before the push keeps the matrix stack balanced.
    if (!m_visible)
        return;
    MatrixStack& stack = MatrixStack::getInstance();
    stack.push(MatrixStack::Mode::ModelView);
    transform();

    GLView* view = GLView::getCurrent();
    bool clipped = false;
    bool parentScissor = false;
    Rect parentRect;
    if (m_clippingToBounds && view) {
        Rect frame = getViewRect();
        parentScissor = view->isScissorEnabled();
        if (parentScissor) {
            // Nested clipping: only what both rectangles allow.
            parentRect = view->getScissorRect();
            frame = frame.intersection(parentRect);
        } else {
            glEnable(GL_SCISSOR_TEST);
        }
        view->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
        clipped = true;
    }

    // Children with a negative z order are drawn before this node and the rest after it. The index
    // carries over from the first loop to the second, which works because the children are sorted
    // first.
    std::size_t i = 0;
    if (m_children && !m_children->empty()) {
        sortAllChildren();
        for (; i < m_children->count(); ++i) {
            Node* child = static_cast<Node*>(m_children->objectAtIndex(i));
            if (child->getZOrder() >= 0)
                break;
            child->visit();
        }
    }
    draw();
    for (; m_children && i < m_children->count(); ++i)
        static_cast<Node*>(m_children->objectAtIndex(i))->visit();

    // Puts back the state found on entry: the outer rectangle if the test was already on,
    // otherwise the test goes off. Nodes drawn later would be cut to this view without it.
    if (clipped) {
        if (parentScissor)
            view->setScissorInPoints(parentRect.origin.x, parentRect.origin.y, parentRect.size.width,
                                     parentRect.size.height);
        else
            glDisable(GL_SCISSOR_TEST);
    }
    stack.pop(MatrixStack::Mode::ModelView);
}

} // namespace engine
