/*
 * Turns raw touches into taps on a card. touchBegan starts a press, touchMoved gives it up for a
 * sideways drag or follows the finger out and back in, and touchEnded runs the hook and then the
 * callback. Once m_moved is set it lasts for the rest of the touch, so a drag cannot become a tap
 * again.
 */
#include "screens/main/PackNode.h"

#include "engine/input/Touch.h"

#include <cmath>

using namespace engine;

bool PackNode::init()
{
    if (!QMLayer::init())
        return false;
    m_touchNode = nullptr;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

bool PackNode::isTouchInside(Touch* touch)
{
    if (!m_touchNode || !touch)
        return false;
    Point local = m_touchNode->convertToNodeSpace(touch->getLocation());
    Size size = m_touchNode->getContentSize();
    return Rect(0, 0, size.width * m_touchNode->getScaleX(), size.height * m_touchNode->getScaleY())
        .containsPoint(local);
}

void PackNode::setCallBack(Ref* target, SEL_MenuHandler selector)
{
    // Kept as a plain pointer, so the target must outlive this node or be replaced with null.
    m_target = target;
    m_selector = selector;
}

bool PackNode::touchBegan(Touch* touch)
{
    if (!isVisible() || !isTouchInside(touch))
        return false;
    touchBegin();
    m_pressed = true;
    m_moved = false;
    m_startPoint = touch->getLocation();
    return true;
}

void PackNode::touchMoved(Touch* touch)
{
    if (m_moved)
        return;
    Point now = touch->getLocation();
    // Only sideways travel counts: with the default threshold, a touch from x 100 is still a tap
    // at 110 and a drag at 111.
    if (std::fabs(m_startPoint.x - now.x) > m_dragThreshold) {
        m_moved = true;
        m_pressed = false;
        touchMoveOutOfRange();
        return;
    }
    bool inside = isTouchInside(touch);
    if (inside && !m_pressed) {
        touchMoveIn();
        m_pressed = true;
    } else if (!inside && m_pressed) {
        touchMoveOut();
        m_pressed = false;
    }
}

void PackNode::touchEnded(Touch* touch)
{
    m_pressed = false;
    if (m_moved) {
        m_moved = false;
        return;
    }
    if (QMLayer::isTouchInside(touch)) {
        touchEnd();
        if (m_target && m_selector)
            (m_target->*m_selector)(this);
    }
}

void PackNode::touchCancelled(Touch*)
{
    m_pressed = false;
    m_moved = false;
}
