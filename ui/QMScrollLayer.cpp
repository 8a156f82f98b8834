/*
 * Moves a container along one axis under the finger and keeps a scroll bar in step. A touch stores
 * its start point, time and the container's position; moves are measured from there and clamped to
 * minPosition and maxPosition. On release the average speed decides between a glide in _onSwipe
 * and an immediate _onScrollFinished. The limits come from the container's content size, which is
 * read afresh each time, so content may grow later.
 */
#include "ui/QMScrollLayer.h"

#include "ui/CallLambda.h"

#include "framework/QMFunctions.h"

#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/input/Touch.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/NodeVisibility.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
constexpr float kBarFadeSeconds = 1;
constexpr float kGlideSeconds = 0.5f;
// Points of glide per point per second of speed: a swipe at 800 aims 40 points further.
constexpr float kGlideFactor = 0.05f;
} // namespace

QMScrollLayer* QMScrollLayer::horizontalScrollLayerWithSize(const Size& size, int priority, Sprite* scrollBar,
                                                            bool fromStart, bool barAtBottom)
{
    auto* layer = new QMScrollLayer();
    if (!layer->initScrollLayer(size, priority, scrollBar, true, fromStart, barAtBottom)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

QMScrollLayer* QMScrollLayer::verticalScrollLayerWithSize(const Size& size, int priority, Sprite* scrollBar,
                                                          bool barAtLeft)
{
    auto* layer = new QMScrollLayer();
    if (!layer->initScrollLayer(size, priority, scrollBar, false, true, barAtLeft)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool QMScrollLayer::initScrollLayer(const Size& size, int priority, Sprite* scrollBar, bool horizontal,
                                    bool fromStart, bool barAtEdge)
{
    if (!initWithSize(size))
        return false;
    setTouchPriority(priority);
    setTouchEnabled(true);
    m_horizontal = horizontal;
    m_fromStart = horizontal ? fromStart : true;

    m_container = Node::create();
    if (m_fromStart) {
        m_container->setAnchorPoint(Point(0, 0));
        m_container->setPosition(Point(0, 0));
    } else {
        // Anchored at its right edge, the container starts with its end showing, and its position
        // is then the place of that edge.
        m_container->setAnchorPoint(Point(1, 0));
        m_container->setPosition(Point(size.width, 0));
    }
    addChild(m_container, kContainerZ);

    m_scrollBar = scrollBar;
    if (m_scrollBar) {
        const Size& bar = m_scrollBar->getContentSize();
        if (horizontal) {
            m_scrollBar->setAnchorPoint(Point(0, 0));
            m_scrollBar->setPosition(Point(0, barAtEdge ? 0 : size.height - bar.height));
        } else {
            // Anchored at the top, which the vertical formula in placeBar relies on.
            m_scrollBar->setAnchorPoint(Point(0, 1));
            m_scrollBar->setPosition(Point(barAtEdge ? 0 : size.width - bar.width, size.height));
        }
        addChild(m_scrollBar, kBarZ);
    }
    return true;
}

float QMScrollLayer::containerLength() const
{
    const Size& size = m_container->getContentSize();
    return m_horizontal ? size.width : size.height;
}

// With a view of 300 and content of 1000, the range is -700 to 0 from the start edge and 300 to
// 1000 from the end edge. Content shorter than the view makes both limits equal, so it cannot
// move. The lower limit never exceeds the upper one, as std::clamp requires.
float QMScrollLayer::minPosition() const
{
    float c = containerLength(), v = viewLength();
    return m_fromStart ? std::min(0.0f, v - c) : v;
}

float QMScrollLayer::maxPosition() const
{
    float c = containerLength(), v = viewLength();
    return m_fromStart ? 0 : std::max(0.0f, c - v) + v;
}

void QMScrollLayer::setContainerAxis(float position)
{
    Point at = m_container->getPosition();
    if (m_horizontal)
        at.x = position;
    else
        at.y = position;
    m_container->setPosition(at);
}

void QMScrollLayer::placeBar(float position)
{
    if (!m_scrollBar)
        return;
    float low = minPosition(), high = maxPosition();
    float v = viewLength();
    float barLength = axisOf(Point(m_scrollBar->getContentSize().width, m_scrollBar->getContentSize().height));
    float range = high - low;
    // Nothing to scroll: the bar stays at the start.
    float share = range > 0 ? (high - position) / range : 0;
    Point at = m_scrollBar->getPosition();
    if (m_horizontal)
        at.x = share * (v - barLength);
    else
        at.y = v - (range > 0 ? (position - low) / range : 0) * (v - barLength);
    m_scrollBar->setPosition(at);
}

// Call it once the container has its content size; while that length is 0 the bar keeps its size.
// A view of 300 over content of 1000 gives a bar of 90.
void QMScrollLayer::calculateScrollBar()
{
    if (!m_scrollBar)
        return;
    float c = containerLength(), v = viewLength();
    if (c <= 0)
        return;
    float length = v * v / c;
    Rect rect = m_scrollBar->getTextureRect();
    if (m_horizontal)
        rect.size.width = length;
    else
        rect.size.height = length;
    m_scrollBar->setTextureRect(rect);
    // The rectangle may be longer than the picture, so the picture has to repeat. The setting
    // belongs to the texture and affects other sprites that use it.
    if (Texture2D* texture = m_scrollBar->getTexture())
        texture->setTexParameters({.wrapS = Texture2D::Wrap::Repeat, .wrapT = Texture2D::Wrap::Repeat});
}

void QMScrollLayer::onEnter()
{
    QMClippingNode::onEnter();
    // Shows the bar briefly whenever the layer enters, as a hint that the area scrolls.
    if (m_scrollBar)
        m_scrollBar->runAction(FadeOut::create(kBarFadeSeconds));
}

bool QMScrollLayer::touchBegan(Touch* touch)
{
    if (!isVisibleInTree(this) || !isTouchInside(touch))
        return false;
    m_touchStartWorld = touch->getLocation();
    m_touchStartGL = touch->getLocation();
    // Catches a gliding container. Its pending _onScrollFinished is dropped with the action, and
    // the start position must be read after this.
    m_container->stopAllActions();
    m_containerStart = m_container->getPosition();
    m_touchTime = QMGetCurrentTimeMS();
    if (m_scrollBar) {
        m_scrollBar->stopAllActions();
        m_scrollBar->runAction(FadeIn::create(kBarFadeSeconds));
    }
    return true;
}

void QMScrollLayer::touchMoved(Touch* touch)
{
    Point moved = touch->getLocation() - m_touchStartGL;
    // Movement across the scroll axis counts too, so a sideways drag in a vertical layer also
    // takes the touch from the widgets inside.
    if (std::fabs(moved.x) > kClaimDistance || std::fabs(moved.y) > kClaimDistance)
        claimTouch(touch);
    // Adding the whole movement to the start position, rather than single steps, keeps the
    // container tied to the finger after it has run into a limit.
    float position = std::clamp(axisOf(m_containerStart) + axisOf(moved), minPosition(), maxPosition());
    setContainerAxis(position);
    placeBar(position);
}

void QMScrollLayer::touchEnded(Touch* touch)
{
    float moved = axisOf(touch->getLocation() - m_touchStartGL);
    std::uint32_t elapsed = QMGetCurrentTimeMS() - m_touchTime;
    // Average over the whole touch: 120 points in 200 ms are 600 per second, a swipe. A time of 0
    // counts as 1 ms to avoid dividing by zero.
    float speed = moved / static_cast<float>(elapsed == 0 ? 1 : elapsed) * 1000;
    if (std::fabs(speed) > kSwipeSpeed) {
        // A quick flick may be shorter than the claim distance, so the touch is claimed here as
        // well.
        claimTouch(touch);
        _onSwipe(speed);
    } else {
        _onScrollFinished();
    }
    // Must follow _onSwipe, which stops the bar's actions and would cancel this fade.
    if (m_scrollBar)
        m_scrollBar->runAction(FadeOut::create(kBarFadeSeconds));
}

// The container stays where the last move left it, and _onScrollFinished is not called.
void QMScrollLayer::touchCancelled(Touch*) {}

void QMScrollLayer::_onSwipe(float speed)
{
    float position = axisOf(m_container->getPosition());
    // From -690 with a limit of -700, a speed of -600 aims at -720 and is cut to -700, so the
    // glide covers 10 points.
    float target = std::clamp(position + speed * kGlideFactor, minPosition(), maxPosition());
    float distance = target - position;
    Point step = m_horizontal ? Point(distance, 0) : Point(0, distance);
    m_container->runAction(
        Sequence::create(MoveBy::create(kGlideSeconds, step), CallLambda::create([this] { _onScrollFinished(); })));
    if (m_scrollBar) {
        float c = containerLength();
        // The bar moves the opposite way, scaled by view over content: -10 points of 1000 in a
        // view of 300 move it by 3. This agrees with placeBar when calculateScrollBar has set the
        // length.
        float barDistance = c > 0 ? -(distance / c * viewLength()) : 0;
        Point barStep = m_horizontal ? Point(barDistance, 0) : Point(0, barDistance);
        m_scrollBar->stopAllActions();
        m_scrollBar->runAction(
            Sequence::create(MoveBy::create(kGlideSeconds, barStep), FadeOut::create(kBarFadeSeconds)));
    }
}
