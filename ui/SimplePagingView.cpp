/*
 * Builds a horizontal scroll view whose pages stand edge to edge, with a row of dots centred near
 * its bottom. Pages are first collected by addPage(), which does not place them;
 * updatePagePosition() then lays out pages and dots together, so it has to follow the last
 * addPage() and any change of a page's width. The pages live inside the scrolling container, while
 * the dots hang on a separate node of the view itself and so stay put when the container moves.
 */
#include "ui/SimplePagingView.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

using namespace engine;

SimplePagingView* SimplePagingView::pagingViewWithSize(const Size& viewSize, SpriteFrame* activeDotFrame,
                                                       SpriteFrame* inactiveDotFrame)
{
    // On failure the half-built view is deleted here and the caller gets null; on success it goes
    // to the autorelease pool, so the caller holds no reference of its own.
    auto* view = new SimplePagingView();
    if (!view->initWithSize(viewSize, activeDotFrame, inactiveDotFrame)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

SimplePagingView::~SimplePagingView() = default;

bool SimplePagingView::initWithSize(const Size& viewSize, SpriteFrame* activeDotFrame, SpriteFrame* inactiveDotFrame)
{
    // This has to come first: it makes the container that addPage() needs, and it sets the
    // direction to both axes, which would undo the horizontal setting below.
    if (!initWithViewSize(viewSize, nullptr))
        return false;
    setDirection(SScrollViewDirectionHorizontal);
    m_pages.clear();
    m_dotsNode = Node::create();
    m_dotsNode->setAnchorPoint(Point(0, 0));
    addChild(m_dotsNode, kDotsZOrder);
    m_dots.clear();
    m_activeDotFrame = activeDotFrame;
    m_inactiveDotFrame = inactiveDotFrame;
    m_currentPage = 0;
    return true;
}

void SimplePagingView::addPage(Node* node)
{
    if (!node || !m_container)
        return;
    // Anchored at its lower left corner and unscaled, a page can be placed by its left edge and
    // takes up exactly its content width.
    node->setAnchorPoint(Point(0, 0));
    node->ignoreAnchorPointForPosition(false);
    node->setScale(1);
    m_container->addChild(node);
    m_pages.emplace_back(node);
}

void SimplePagingView::updatePagePosition()
{
    // Each page starts where the previous one ends: widths of 300 and 200 give x = 0 and x = 300.
    float x = 0;
    for (const RefPtr<Node>& page : m_pages) {
        page->setPosition(Point(x, 0));
        x += page->getContentSize().width;
    }
    if (!m_dotsNode)
        return;
    // The row is made once per page count; later calls only show which page
    // is current.
    if (m_dots.size() != m_pages.size()) {
        for (Sprite* dot : m_dots)
            dot->removeFromParentAndCleanup(true);
        m_dots.clear();
        for (std::size_t i = 0; i < m_pages.size(); ++i) {
            Sprite* dot = m_inactiveDotFrame ? Sprite::createWithSpriteFrame(m_inactiveDotFrame) : Sprite::create();
            if (!dot)
                continue;
            dot->setAnchorPoint(Point(0, 0));
            m_dotsNode->addChild(dot);
            m_dots.push_back(dot);
        }
    }
    for (std::size_t i = 0; i < m_dots.size(); ++i) {
        Sprite* dot = m_dots[i];
        SpriteFrame* frame = static_cast<int>(i) == m_currentPage ? m_activeDotFrame : m_inactiveDotFrame;
        if (frame)
            dot->setDisplayFrame(frame);
        dot->setPosition(Point(static_cast<float>(i) * (dot->getContentSize().width + kDotSpacing), 0));
    }
    float activeWidth = m_activeDotFrame ? m_activeDotFrame->getOriginalSize().width : 0;
    // Every dot counts with a gap after it, the last one too. Three pages with dots 10 wide give 3
    // * (10 + 15) = 75, and in a view 320 wide the row starts at x = 122.5.
    float width = static_cast<float>(m_pages.size()) * (activeWidth + kDotSpacing);
    m_dotsNode->setContentSize(Size(width, 0));
    m_dotsNode->setPosition(Point((m_viewSize.width - width) / 2, kDotSpacing));
}
