/*
 * Moves a container node behind a fixed window, within limits that reload() derives from the two
 * sizes. A drag shifts the container by the finger's step; on release glide() repeats that step
 * with decay, then hands over to springBack(), which pulls the container inside the limits. All
 * three share m_delta, the step per event or tick, and apply it through updateContainerPosition().
 * Programmed scrolling runs separately as a tagged action with its own timer, so each way of
 * moving has to stop the others before it takes over.
 */
#include "ui/SimpleScrollView.h"

#include "ui/SimpleScrollViewDelegate.h"
#include "ui/UiInches.h"

#include "framework/QMFunctions.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/Eases.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/input/Touch.h"
#include "engine/widgets/NodeVisibility.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

float length(const Point& p) { return std::sqrt(p.x * p.x + p.y * p.y); }

// Measured in inches so that the stop feels alike on different screens: at 160 dots per inch and a
// scale of 1, a step of one point is just at rest.
bool atRest(const Point& delta) { return uiLengthInInches(length(delta)) <= SimpleScrollView::kStopInches; }

} // namespace

SimpleScrollView* SimpleScrollView::create(const Size& viewSize, Node* container)
{
    auto* view = new SimpleScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

SimpleScrollView* SimpleScrollView::create() { return createAutoreleased<SimpleScrollView>(); }

bool SimpleScrollView::init() { return initWithViewSize(Size(200, 200), nullptr); }

bool SimpleScrollView::initWithViewSize(const Size& viewSize, Node* container)
{
    if (!QMClippingNode::initWithSize(viewSize))
        return false;
    m_viewSize = viewSize;
    if (!container) {
        container = Node::create();
        container->ignoreAnchorPointForPosition(false);
        container->setAnchorPoint(Point(0, 0));
    }
    // The pointer holds no reference; the container lives as a child of this view from addChild()
    // on. The scroll limits are not computed here, that is the work of reload().
    m_container = container;
    setTouchEnabled(true);
    m_delegate = nullptr;
    m_direction = SScrollViewDirectionBoth;
    m_container->setPosition(Point(0, 0));
    addChild(m_container);
    return true;
}

void SimpleScrollView::setContainer(Node* node)
{
    if (!node)
        return;
    // The node may be the present container, which removing all children could otherwise destroy
    // before it is added again.
    RefPtr<Node> keep(node);
    removeAllChildrenWithCleanup(true);
    m_debugDrawNode = nullptr;
    m_container = node;
    m_container->ignoreAnchorPointForPosition(false);
    m_container->setAnchorPoint(Point(0, 0));
    addChild(m_container);
    reload();
}

// Zero is always one end of a free axis. A view 200 wide over content 500 wide gives dx = -300 and
// the range -300 to 0; content 120 wide gives dx = 80 and the range 0 to 80. On a locked axis both
// limits become the container's present position, so clamping cannot move it there.
void SimpleScrollView::reload()
{
    if (!m_container)
        return;
    const Size& content = m_container->getContentSize();
    float dx = m_viewSize.width - content.width * m_container->getScaleX();
    float dy = m_viewSize.height - content.height * m_container->getScaleY();
    m_minOffset = Point(std::min(0.0f, dx), std::min(0.0f, dy));
    m_maxOffset = Point(std::max(0.0f, dx), std::max(0.0f, dy));
    if (m_direction == SScrollViewDirectionHorizontal)
        m_minOffset.y = m_maxOffset.y = m_container->getPositionY();
    else if (m_direction == SScrollViewDirectionVertical)
        m_minOffset.x = m_maxOffset.x = m_container->getPositionX();
}

Point SimpleScrollView::clampOffset(const Point& offset) const
{
    // std::clamp needs the lower bound not to exceed the upper one, which reload() ensures.
    return Point(std::clamp(offset.x, m_minOffset.x, m_maxOffset.x),
                 std::clamp(offset.y, m_minOffset.y, m_maxOffset.y));
}

// Ends the two release phases only. The eased move is a container action and is ended by
// stopOffsetMove(), which needs a container.
void SimpleScrollView::stopMotion()
{
    unschedule(schedule_selector(SimpleScrollView::glide));
    unschedule(schedule_selector(SimpleScrollView::springBack));
    m_delta = Point::ZERO;
}

void SimpleScrollView::setContentOffset(const Point& offset)
{
    stopMotion();
    if (!m_container)
        return;
    stopOffsetMove();
    m_container->setPosition(clampOffset(offset));
    if (m_delegate)
        m_delegate->scrollViewIsScrolling(this);
}

// The target is clamped before the move starts, so the ease ends inside the limits as they are
// now. While the action runs, offsetTick() tells the delegate about the movement.
void SimpleScrollView::setContentOffsetInDuration(const Point& offset, float seconds)
{
    stopMotion();
    if (!m_container)
        return;
    stopOffsetMove();
    schedule(schedule_selector(SimpleScrollView::offsetTick));
    Point target = clampOffset(offset);
    // Without a duration there is no action whose end could stop the timer, so it is stopped here.
    if (seconds <= 0) {
        m_container->setPosition(target);
        unschedule(schedule_selector(SimpleScrollView::offsetTick));
        return;
    }
    // The closing call in the sequence stops offsetTick(). The tag lets stopOffsetMove() find this
    // action among others on the container.
    Action* move = Sequence::create(EaseInOut::create(MoveTo::create(seconds, target), 3),
                                    CallFunc::create(this, callfunc_selector(SimpleScrollView::onSetContetnOffsetEnd)));
    move->setTag(kOffsetMoveTag);
    m_container->runAction(move);
}

void SimpleScrollView::stopOffsetMove()
{
    // An earlier move would keep pulling the container away from the new offset.
    m_container->stopActionByTag(kOffsetMoveTag);
    unschedule(schedule_selector(SimpleScrollView::offsetTick));
}

void SimpleScrollView::focusOnContainerPoint(const Point& point, float seconds)
{
    if (!m_container)
        return;
    Size win = QMWinSize();
    // The window's centre is expressed in the container's own coordinates, to be compared with the
    // point. At scale 1, a centre at x = 150 and a point at x = 200 shift the container by -50,
    // subject to clamping.
    Point centre = m_container->convertToNodeSpace(Point(win.width / 2, win.height / 2));
    setContentOffsetInDuration(m_container->getPosition() + (centre - point), seconds);
}

void SimpleScrollView::offsetTick(float)
{
    if (m_delegate)
        m_delegate->scrollViewIsScrolling(this);
}

void SimpleScrollView::onSetContetnOffsetEnd() { unschedule(schedule_selector(SimpleScrollView::offsetTick)); }

Rect SimpleScrollView::getViewRect() const { return worldRectForSize(m_viewSize); }

bool SimpleScrollView::viewCotainsTouch(Touch* touch) const
{
    return touch && getViewRect().containsPoint(touch->getLocation());
}

// Goes over the container and its direct children; resume() must cover the same nodes.
void SimpleScrollView::pause()
{
    if (!m_container)
        return;
    m_container->pauseSchedulerAndActions();
    if (Array* children = m_container->getChildren())
        for (Ref* child : *children)
            static_cast<Node*>(child)->pauseSchedulerAndActions();
}

void SimpleScrollView::resume()
{
    if (!m_container)
        return;
    m_container->resumeSchedulerAndActions();
    if (Array* children = m_container->getChildren())
        for (Ref* child : *children)
            static_cast<Node*>(child)->resumeSchedulerAndActions();
}

// 1 means below the lower limit and 2 above the upper one. A container exactly on a limit counts
// as inside.
int SimpleScrollView::xState() const
{
    float x = m_container ? m_container->getPositionX() : 0;
    if (x < m_minOffset.x)
        return 1;
    if (x > m_maxOffset.x)
        return 2;
    return 0;
}

// The codes run the other way round from xState(): 1 is above the upper limit, 2 below the lower
// one. Callers have to treat the axes separately.
int SimpleScrollView::yState() const
{
    float y = m_container ? m_container->getPositionY() : 0;
    if (y > m_maxOffset.y)
        return 1;
    if (y < m_minOffset.y)
        return 2;
    return 0;
}

void SimpleScrollView::updateContainerPosition()
{
    if (!m_container)
        return;
    Point p = m_container->getPosition();
    if (m_direction == SScrollViewDirectionHorizontal || m_direction == SScrollViewDirectionBoth)
        p.x += m_delta.x;
    if (m_direction == SScrollViewDirectionVertical || m_direction == SScrollViewDirectionBoth)
        p.y += m_delta.y;
    m_container->setPosition(p);
    if (m_delegate)
        m_delegate->scrollViewIsScrolling(this);
}

// Switching touches off in mid-drag must clear the flag, or touchBegan() would refuse every later
// touch.
void SimpleScrollView::setTouchEnabled(bool enabled)
{
    QMClippingNode::setTouchEnabled(enabled);
    if (!enabled)
        m_touching = false;
}

bool SimpleScrollView::touchBegan(Touch* touch)
{
    // One finger at a time: a second touch is refused while the first is held. The touch must also
    // start inside the window, though it may leave it later.
    if (!isVisibleInTree(this) || m_touching || !viewCotainsTouch(touch) || !m_container)
        return false;
    // This ends every action on the container, not just the tagged move. A running glide or
    // spring-back is not unscheduled here; it sees m_touching at its next tick and ends itself.
    m_container->stopAllActions();
    // A move cut short never reaches its end call: stop its timer here.
    stopOffsetMove();
    m_currentPoint = convertTouchToNodeSpace(touch);
    m_touching = true;
    if (m_delegate)
        m_delegate->scrollViewWillBeginDragging(this);
    return true;
}

void SimpleScrollView::touchMoved(Touch* touch)
{
    m_previousPoint = m_currentPoint;
    m_currentPoint = convertTouchToNodeSpace(touch);
    m_delta = m_currentPoint - m_previousPoint;
    if (m_direction == SScrollViewDirectionHorizontal)
        m_delta.y = 0;
    else if (m_direction == SScrollViewDirectionVertical)
        m_delta.x = 0;

    // Only movement further outward is damped. With limits -300 to 0 and the container at x = 10,
    // a step of +5 becomes +1, while -5 is kept whole so that the way back is not slowed.
    int xs = xState();
    if ((xs == 1 && m_delta.x < 0) || (xs == 2 && m_delta.x > 0))
        m_delta.x *= kOutsideDrag;
    int ys = yState();
    if ((ys == 1 && m_delta.y > 0) || (ys == 2 && m_delta.y < 0))
        m_delta.y *= kOutsideDrag;
    updateContainerPosition();
}

// The last drag step is left in m_delta and becomes the starting speed of the glide.
void SimpleScrollView::touchEnded(Touch*)
{
    schedule(schedule_selector(SimpleScrollView::glide));
    m_touching = false;
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(this);
}

void SimpleScrollView::touchCancelled(Touch*)
{
    m_touching = false;
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(this);
}

void SimpleScrollView::glide(float)
{
    if (m_touching) {
        unschedule(schedule_selector(SimpleScrollView::glide));
        return;
    }
    // Each axis decays by its own state. Inside the limits a step of 10 shrinks to 9.5 and then
    // 9.025; outside, it falls to 3 and then 0.9, so the overshoot stays short.
    m_delta.x *= xState() == 0 ? kGlideDecay : kOutsideDecay;
    m_delta.y *= yState() == 0 ? kGlideDecay : kOutsideDecay;
    updateContainerPosition();
    if (atRest(m_delta)) {
        unschedule(schedule_selector(SimpleScrollView::glide));
        m_delta = Point::ZERO;
        // Started even when the container is inside the limits; springBack() then ends at its
        // first tick.
        schedule(schedule_selector(SimpleScrollView::springBack));
    }
}

void SimpleScrollView::springBack(float)
{
    if (m_touching || (xState() == 0 && yState() == 0)) {
        unschedule(schedule_selector(SimpleScrollView::springBack));
        return;
    }
    Point p = m_container->getPosition();
    float dx = 0;
    // The distance to the crossed limit, signed towards it. Note that state 1 means the minimum
    // here but the maximum for y below.
    switch (xState()) {
    case 1: dx = m_minOffset.x - p.x; break;
    case 2: dx = m_maxOffset.x - p.x; break;
    default: break;
    }
    float dy = 0;
    switch (yState()) {
    case 1: dy = m_maxOffset.y - p.y; break;
    case 2: dy = m_minOffset.y - p.y; break;
    default: break;
    }
    // A fixed share of what remains gives a slowing return: 100 points outside, the first tick
    // moves 30 and the next 21. The motion ends once the step is small enough to be at rest, which
    // need not be exactly on the limit.
    if (m_direction != SScrollViewDirectionVertical)
        m_delta.x = kSpringFactor * dx;
    if (m_direction != SScrollViewDirectionHorizontal)
        m_delta.y = kSpringFactor * dy;
    updateContainerPosition();
    if (atRest(m_delta)) {
        unschedule(schedule_selector(SimpleScrollView::springBack));
        m_delta = Point::ZERO;
    }
}
