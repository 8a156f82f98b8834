/*
 * Scrolls a container of items under the finger and brings it to rest on a page. touchMoved drags
 * it; touchEnded schedules glide, which ends in relocateContainer, and these moves go through
 * moveContainer, direct or animated. m_touches holds the claimed fingers, and the container
 * follows a finger only while there is exactly one. Apart from this, updateScale runs on a
 * schedule from initCommon on, reads where the items are on screen and sets their scale, masks and
 * badges, so the moving code does not have to.
 */
#include "ui/PageLayer.h"


#include "ui/PageLayerDelegate.h"
#include "ui/UiInches.h"

#include "engine/scene/ScaledWorldRect.h"
#include "engine/actions/MoveTo.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/NodeVisibility.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// Marks the snap move so that moveContainer can stop it without disturbing other actions on the
// container.
constexpr int kSnapActionTag = 0x9a6e;

float winWidth() { return Director::getInstance()->getWinSize().width; }

// |x| minus the largest whole multiple of step not above it.
float remainderOf(float x, float step)
{
    float a = std::fabs(x);
    return a - std::trunc(a / step) * step;
}

} // namespace

PageLayer* PageLayer::createWithArray(const Size& viewSize, Array* items, Node* container)
{
    auto* layer = new PageLayer();
    if (layer->initWithArray(viewSize, items, container)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

PageLayer* PageLayer::createWithMenu(const Size& viewSize, Menu* menu, Node* container)
{
    auto* layer = new PageLayer();
    if (layer->initWithMenu(viewSize, menu, container)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

PageLayer::PageLayer() : m_pageWidth(winWidth() / 2) {}

PageLayer::~PageLayer() = default;

bool PageLayer::initWithArray(const Size& viewSize, Array* items, Node* container)
{
    m_items = items;
    return initCommon(viewSize, container);
}

bool PageLayer::initWithMenu(const Size& viewSize, Menu* menu, Node* container)
{
    m_menu = menu;
    m_items = menu ? menu->getChildren() : nullptr;
    return initCommon(viewSize, container);
}

bool PageLayer::initCommon(const Size& viewSize, Node* container)
{
    if (!Layer::init())
        return false;
    // The zero anchor makes the position the container's lower left corner, which the offset
    // limits rely on. Only a container made here is set up this way; one passed in keeps its own
    // anchor.
    if (!container) {
        container = Layer::create();
        container->ignoreAnchorPointForPosition(false);
        container->setAnchorPoint(Point::ZERO);
    }
    m_container = container;
    setViewSize(viewSize);
    setTouchEnabled(true);
    m_touches.clear();
    m_direction = ScrollPageViewDirectionBoth;
    m_container->setPosition(Point::ZERO);
    addChild(m_container);
    schedule(schedule_selector(PageLayer::updateScale));
    return true;
}

void PageLayer::setContainer(Node* node)
{
    if (!node)
        return;
    // Clears every child of the layer, not only the old container.
    removeAllChildrenWithCleanup(true);
    m_container = node;
    m_container->ignoreAnchorPointForPosition(false);
    m_container->setAnchorPoint(Point::ZERO);
    addChild(m_container);
    setViewSize(m_viewSize);
}

void PageLayer::setViewSize(const Size& size)
{
    m_viewSize = size;
    setContentSize(size);
}

// Returns the tag of the first item whose anchor point is within kCentreTolerance of the window's
// middle, not its place in the list; -1 when none is there, as between two pages.
int PageLayer::getCurVideoIndex() const
{
    if (!m_items)
        return -1;
    float centre = winWidth() / 2;
    for (Ref* object : *m_items) {
        auto* item = dynamic_cast<Node*>(object);
        if (!item)
            continue;
        float x = item->convertToWorldSpaceAR(Point::ZERO).x;
        if (x > centre - kCentreTolerance && x < centre + kCentreTolerance)
            return item->getTag();
    }
    return -1;
}

// Does nothing without a menu. Shifts the items themselves and moves one that has left the window
// to the other end, which makes the row endless. An offset with no x part never wraps.
void PageLayer::setArrayItemsOffset(const Point& offset, bool)
{
    if (!m_menu || !m_items || m_items->empty())
        return;
    Node* leftmost = nullptr;
    Node* rightmost = nullptr;
    for (Ref* object : *m_items) {
        auto* item = dynamic_cast<Node*>(object);
        if (!item)
            continue;
        // Shifted before it is compared, so the two ends are picked by the new positions.
        item->setPosition(item->getPosition() + offset);
        if (!leftmost || item->getPositionX() < leftmost->getPositionX())
            leftmost = item;
        if (!rightmost || item->getPositionX() > rightmost->getPositionX())
            rightmost = item;
    }
    if (!leftmost || leftmost == rightmost)
        return;
    // Distance between the two centres that leaves 50 points between the edges: 250 for two items
    // 200 wide.
    float gap = leftmost->getContentSize().width / 2 + rightmost->getContentSize().width / 2 + 50;
    float layerX = getPositionX();
    if (offset.x < 0) {
        if (leftmost->getPositionX() + layerX + leftmost->getContentSize().width / 2 < 0)
            leftmost->setPosition(rightmost->getPosition() + Point(gap, 0));
    } else if (offset.x > 0) {
        if (rightmost->getPositionX() + layerX - rightmost->getContentSize().width / 2 > winWidth())
            rightmost->setPosition(leftmost->getPosition() - Point(gap, 0));
    }
}

void PageLayer::updateScale(float)
{
    float halfWidth = winWidth() / 2;
    if (m_items) {
        for (Ref* object : *m_items) {
            auto* item = dynamic_cast<Node*>(object);
            if (!item)
                continue;
            float d = std::fabs(item->convertToWorldSpaceAR(Point::ZERO).x - halfWidth);
            // Falls in a line with the distance from the middle: in a 640 wide window, with
            // m_midScale 1 and m_leastScale 0.3, an item 160 away gets 1 - 0.15 = 0.85. The
            // absolute value keeps a far item's scale from turning negative.
            float scale = std::fabs(m_midScale - (m_leastScale / halfWidth) * d);
            item->setScale(scale);
            // The mask grows more opaque with distance over the full window width: 160 of 640
            // gives 0.25 * 255, cut to 63.
            if (m_showMask)
                if (Node* holder = item->getChildByTag(kMaskHolderTag))
                    if (Node* mask = holder->getChildByTag(kMaskTag))
                        mask->setOpacity(static_cast<std::uint8_t>(std::min(1.0f, d / winWidth()) * 255));
            if (Node* badge = item->getChildByTag(kBadgeTag)) {
                // The badge keeps its drawn size whatever the item's scale.
                if (scale > 0)
                    badge->setScale(1 / scale);
                badge->setOpacity(d < kSettledDistance ? 255 : 0);
            }
        }
    }
    if (m_delegate) {
        float r = m_container ? remainderOf(m_container->getPositionX(), halfWidth) : 0;
        // Told on each tick, not only on a change. Without a container the remainder counts as 0.
        m_delegate->setObjectStatus(r < kSettledDistance);
    }
}

Rect PageLayer::getViewRect() const
{
    return engine::scaledWorldRect(this, m_viewSize);
}

// An unscaled 1600 wide container in a 640 wide view and window gives 640 - 1600 - 320 = -1280,
// the offset of the fifth of its 320 wide pages.
Point PageLayer::getMinContainerOffset() const
{
    if (!m_container)
        return Point::ZERO;
    const Size& size = m_container->getContentSize();
    // Half a window more on the left lets the last page reach the centre.
    return Point(m_viewSize.width - size.width * m_container->getScaleX() - winWidth() / 2,
                 m_viewSize.height - size.height * m_container->getScaleY());
}

Point PageLayer::getMaxContainerOffset() const { return Point::ZERO; }

// --- touches ---

void PageLayer::registerWithTouchDispatcher()
{
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority, false);
}

void PageLayer::onExit()
{
    // The dispatcher drops our claims without a cancel.
    m_touches.clear();
    m_touching = false;
    m_dragging = false;
    Layer::onExit();
}

bool PageLayer::isTracked(Touch* touch) const
{
    return std::find(m_touches.begin(), m_touches.end(), touch) != m_touches.end();
}

void PageLayer::forgetTouch(Touch* touch)
{
    std::erase(m_touches, touch);
    if (m_touches.empty()) {
        m_touching = false;
        m_dragging = false;
    } else if (m_touches.size() == 1) {
        // Measures from where the remaining finger is now, so what it did while two were down does
        // not make the container jump.
        restartWith(m_touches.front());
    }
}

void PageLayer::restartWith(Touch* touch)
{
    m_touchStart = m_touchLast = convertTouchToNodeSpace(touch);
    m_dragging = false;
    m_touching = true;
}

bool PageLayer::touchBegan(Touch* touch)
{
    if (!isVisibleInTree(this) || !m_container)
        return false;
    // Comes before the checks below, so a touch they refuse stops the glide as well. A snap
    // already under way runs on until the next moveContainer.
    unschedule(schedule_selector(PageLayer::glide));
    // One drag at a time: a second finger is followed (and claimed) only
    // before the first one starts to drag, and while two are down nothing moves.
    if (m_touches.size() >= 2 || m_dragging || isTracked(touch))
        return false;
    if (!getViewRect().containsPoint(touch->getLocation()))
        return false;
    m_touches.push_back(touch);
    if (m_touches.size() == 1)
        restartWith(touch);
    return true;
}

void PageLayer::touchMoved(Touch* touch)
{
    if (m_touches.size() != 1 || m_touches.front() != touch || !m_touching || !m_container)
        return;
    Point point = convertTouchToNodeSpace(touch);
    Point delta = point - m_touchLast;
    // The length measured against the drag threshold: a move of (3, 4) counts 4 in a vertical
    // layer, 3 in a horizontal one and 5 when both axes are free.
    float distance = 0;
    switch (m_direction) {
    case ScrollPageViewDirectionVertical:
        distance = delta.y;
        m_speed = distance;
        break;
    case ScrollPageViewDirectionHorizontal:
        distance = delta.x;
        m_speed = distance;
        break;
    default: distance = delta.length(); break;
    }
    if (!m_dragging) {
        if (uiLengthInInches(std::fabs(distance)) < kDragStartInches)
            return;
        // The first move past the threshold only starts the drag, so the
        // container does not jump by the threshold.
        m_dragging = true;
        m_touchLast = point;
        return;
    }
    // Updated even when the finger is outside the view, so coming back in does not add the whole
    // way travelled outside in one jump.
    m_touchLast = point;
    if (!getViewRect().containsPoint(touch->getLocation()))
        return;
    if (m_direction == ScrollPageViewDirectionHorizontal)
        delta.y = 0;
    else if (m_direction == ScrollPageViewDirectionVertical)
        delta.x = 0;
    moveContainer(m_container->getPosition() + delta, false);
}

void PageLayer::touchEnded(Touch* touch)
{
    if (!isTracked(touch))
        return;
    // Has to be asked before forgetTouch, which clears m_dragging with the last finger. A tap
    // without a drag starts no glide.
    if (m_touches.size() == 1 && m_dragging) {
        m_touchEnd = convertTouchToNodeSpace(touch);
        schedule(schedule_selector(PageLayer::glide));
    }
    forgetTouch(touch);
}

void PageLayer::touchCancelled(Touch* touch)
{
    if (!isTracked(touch))
        return;
    bool interruptedDrag = m_touches.size() == 1 && m_dragging;
    forgetTouch(touch);
    // A drag cut short must not leave the carousel between two pages.
    if (interruptedDrag) {
        m_speed = 0;
        // Equal start and end keep relocateContainer from turning a page in page view.
        m_touchEnd = m_touchStart;
        relocateContainer(true);
    }
}

// --- glide and snap ---

void PageLayer::glide(float)
{
    if (!m_container) {
        unschedule(schedule_selector(PageLayer::glide));
        return;
    }
    // A page view does not coast: its first tick goes straight to the page turn.
    if (m_isPageView) {
        unschedule(schedule_selector(PageLayer::glide));
        relocateContainer(true);
        return;
    }
    m_speed *= kGlideDecay;
    Point position = m_container->getPosition();
    // A vertical carousel glides along its own axis.
    if (m_direction == ScrollPageViewDirectionVertical)
        position.y += m_speed;
    else
        position.x += m_speed;
    // Not held to the offset limits; relocateContainer pulls the container back once the glide is
    // over.
    moveContainer(position, false);
    if (std::fabs(m_speed) <= kGlideStopSpeed) {
        unschedule(schedule_selector(PageLayer::glide));
        m_speed = 0;
        relocateContainer(true);
    }
}

// First brings the container inside its limits. Only if it was inside already does it choose a
// page: by the direction of the swipe in page view, otherwise the nearest one.
void PageLayer::relocateContainer(bool animated)
{
    if (!m_container)
        return;
    Point low = getMinContainerOffset();
    Point high = getMaxContainerOffset();
    Point old = m_container->getPosition();
    Point target = old;
    // The upper limit wins when a small container leaves no room.
    if (m_direction != ScrollPageViewDirectionVertical)
        target.x = std::min(std::max(target.x, low.x), high.x);
    if (m_direction != ScrollPageViewDirectionHorizontal)
        target.y = std::min(std::max(target.y, low.y), high.y);

    if (target.x == old.x && target.y == old.y) {
        if (m_isPageView) {
            // A drag to the right adds a page width and one to the left takes one off; where that
            // would pass a limit the container is left where it is.
            if (m_touchEnd.x > m_touchStart.x) {
                if (old.x + m_pageWidth > high.x)
                    return;
                target.x = old.x + m_pageWidth;
            } else if (m_touchEnd.x < m_touchStart.x) {
                if (old.x - m_pageWidth < low.x)
                    return;
                target.x = old.x - m_pageWidth;
            }
        } else if (m_pageWidth > 0) {
            float w = m_pageWidth;
            float f = remainderOf(old.x, w);
            // With w 320, x -100 has f 100 and goes back to 0; x -500 has f 180, over half, and
            // goes on to -500 - 140 = -640. This relies on x being zero or less.
            target.x = f < w / 2 ? old.x + f : old.x - (w - f);
        }
    }
    moveContainer(target, animated);
}

void PageLayer::moveContainer(const Point& position, bool animated)
{
    // Stopped for a direct placement too, or a running snap would keep pulling the container away
    // from the finger.
    m_container->stopActionByTag(kSnapActionTag);
    if (!animated) {
        m_container->setPosition(position);
        return;
    }
    Action* move = MoveTo::create(kSnapSeconds, position);
    move->setTag(kSnapActionTag);
    m_container->runAction(move);
}
