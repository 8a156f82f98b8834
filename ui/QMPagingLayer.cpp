/*
 * Places pages side by side in the scrolling container and settles on one of them. Swipes,
 * finished scrolls and indicator taps all end in moveToPage, which slides the container, switches
 * the indicators and reports the index. The indicator row is built in onEnter from the page count
 * at that time, so pages are best pushed before the layer enters the scene.
 */
#include "ui/QMPagingLayer.h"

#include "ui/QMTouchableSpriteWithSwitch.h"

#include "engine/actions/MoveTo.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <cmath>

using namespace engine;

QMPagingLayer* QMPagingLayer::pagingLayerWithSize(const Size& size, int priority, const char* offFrameName,
                                                  const char* onFrameName, float indicatorGap, float indicatorY)
{
    auto* layer = new QMPagingLayer();
    if (!layer->initWithSize(size, priority, offFrameName, onFrameName, indicatorGap, indicatorY)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool QMPagingLayer::initWithSize(const Size& size, int priority, const char* offFrameName, const char* onFrameName,
                                 float indicatorGap, float indicatorY)
{
    if (!initScrollLayer(size, priority, Sprite::create(), true, true, true))
        return false;
    m_offFrameName = offFrameName ? offFrameName : "";
    m_onFrameName = onFrameName ? onFrameName : "";
    m_indicatorGap = indicatorGap;
    m_indicatorY = indicatorY;
    // The value -1 means there is no page yet; the first pushPage makes it 0.
    m_currentPage = -1;
    m_pageCount = 0;
    return true;
}

void QMPagingLayer::touchCanceled(Touch*, void*) {}

void QMPagingLayer::setCallback(Ref* target, SEL_QMPagingPage selector)
{
    m_target = target;
    m_selector = selector;
}

void QMPagingLayer::pushPage(Node* node)
{
    if (!node)
        return;
    float width = m_contentSize.width;
    node->setAnchorPoint(Point(0, 0));
    // Page n starts at n widths: at width 320 the third page sits at x 640. The page is raised by
    // m_indicatorY, and moveToPage lowers the container by the same amount, so the two cancel out
    // after a move.
    node->setPosition(Point(static_cast<float>(m_pageCount) * width, m_indicatorY));
    m_container->addChild(node);
    ++m_pageCount;
    m_container->setContentSize(Size(static_cast<float>(m_pageCount) * width, m_contentSize.height));
    // The first page becomes current without a move, so the callback is not called here.
    if (m_pageCount == 1)
        m_currentPage = 0;
}

void QMPagingLayer::moveToPage(int index)
{
    if (index < 0 || index >= m_pageCount)
        return;
    // Gives null for page -1 and for pages without an indicator, such as before the row is built.
    auto indicator = [this](int page) -> QMTouchableSpriteWithSwitch* {
        return page >= 0 && static_cast<std::size_t>(page) < m_indicators.size()
            ? m_indicators[static_cast<std::size_t>(page)]
            : nullptr;
    };
    bool indicators = m_pageCount > 1 && hasIndicatorFrames();
    // The old indicator goes off before the new one goes on. When both are the same, as in the
    // call from drawIndicators, it therefore ends up on.
    if (indicators)
        if (QMTouchableSpriteWithSwitch* old = indicator(m_currentPage))
            old->switchOff();
    // A move still running would keep pulling the container towards its own page.
    m_container->stopAllActions();
    m_container->runAction(
        MoveTo::create(kPageMoveSeconds, Point(-static_cast<float>(index) * m_contentSize.width, -m_indicatorY)));
    if (indicators)
        if (QMTouchableSpriteWithSwitch* current = indicator(index))
            current->switchOn();
    // The index is stored before the callback, so the callback sees the new page and may itself
    // ask for another move. It is called as the slide begins, and also when the page is unchanged.
    m_currentPage = index;
    if (m_target && m_selector)
        (m_target->*m_selector)(index);
}

void QMPagingLayer::_onSwipe(float speed)
{
    // A negative speed goes to the next page and a positive one to the previous page. At either
    // end the swipe does nothing.
    if (speed < 0 && m_currentPage + 1 < m_pageCount)
        moveToPage(m_currentPage + 1);
    else if (speed > 0 && m_currentPage > 0)
        moveToPage(m_currentPage - 1);
}

void QMPagingLayer::_onScrollFinished()
{
    float width = m_contentSize.width;
    // A page move under way (an indicator tapped in the same release)
    // already decides the page.
    if (width <= 0 || m_pageCount == 0 || m_container->numberOfRunningActions() > 0)
        return;
    // The container's x goes negative as later pages come into view, hence the absolute value. At
    // width 320 and x -500, 500 / 320 gives page 1 with 180 left over; that is more than 160, so
    // page 2 is chosen. Exactly half stays on the lower page.
    float x = std::fabs(m_container->getPositionX());
    int page = static_cast<int>(x / width);
    if (x - static_cast<float>(page) * width > width / 2)
        ++page;
    // The upper limit catches a scroll dragged past the last page.
    moveToPage(std::min(page, m_pageCount - 1));
}

void QMPagingLayer::onEnter()
{
    QMScrollLayer::onEnter();
    drawIndicators();
}

void QMPagingLayer::drawIndicators()
{
    if (!hasIndicatorFrames() || m_pageCount < 2)
        return;
    SpriteFrame* onFrame = SpriteFrameCache::getInstance()->spriteFrameByName(m_onFrameName);
    if (!onFrame)
        return;
    // The layer can enter more than once, so the old row goes first. The list holds plain pointers
    // to that row's children and must be cleared along with it.
    if (m_indicatorNode)
        m_indicatorNode->removeFromParent();
    m_indicators.clear();
    m_indicatorNode = Node::create();
    Size size = onFrame->getOriginalSize();
    for (int i = 0; i < m_pageCount; ++i) {
        QMTouchableSpriteWithSwitch* indicator = QMTouchableSpriteWithSwitch::switchSpriteWithFrameName(
            size, m_touchPriority, m_onFrameName.c_str(), m_offFrameName.c_str(), this,
            qmtouch_selector(QMPagingLayer::onIndicatorTapped));
        if (!indicator)
            continue;
        // The tag carries the page index to onIndicatorTapped.
        indicator->setTag(i);
        indicator->setPosition(Point(size.width / 2 + (size.width + m_indicatorGap) * static_cast<float>(i),
                                     size.height / 2));
        m_indicatorNode->addChild(indicator);
        m_indicators.push_back(indicator);
    }
    // Three indicators 20 wide with a gap of 10 make a row of 80, with centres at 10, 40 and 70.
    // In a layer 320 wide the row starts at 160 - 40 = 120.
    float rowWidth = static_cast<float>(m_pageCount) * size.width + static_cast<float>(m_pageCount - 1) * m_indicatorGap;
    m_indicatorNode->setPosition(Point(m_contentSize.width / 2 - rowWidth / 2, m_indicatorY));
    addChild(m_indicatorNode, kIndicatorZ);
    // Moving to the page already current lights its indicator. It also calls the callback, so a
    // listener hears the page each time the row is built.
    if (m_currentPage >= 0)
        moveToPage(m_currentPage);
}

void QMPagingLayer::onIndicatorTapped(Ref* sender)
{
    if (auto* indicator = dynamic_cast<Node*>(sender))
        moveToPage(indicator->getTag());
}
