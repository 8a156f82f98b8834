/*
 * Runs a swipe check ahead of the table's own scrolling. touchBegan remembers the cell under a
 * single finger in m_candidate; touchMoved either drops it on a vertical move or reports it as a
 * swipe; the end or cancel of the touch clears it. The listener is told before the base class
 * acts.
 */
#include "ui/KXTabelView.h"

#include "ui/KXTableViewDelegate.h"

#include "engine/input/Touch.h"
#include "engine/widgets/NodeVisibility.h"

#include <cmath>

using namespace engine;

KXTabelView* KXTabelView::create(TableViewDataSource* dataSource, const Size& viewSize)
{
    auto* table = new KXTabelView();
    if (table->initWithViewSize(viewSize, nullptr)) {
        // initWithViewSize ran without the data source, so positions and content size are worked
        // out once it is set.
        table->setDataSource(dataSource);
        table->updateCellPositions();
        table->updateContentSize();
        table->autorelease();
        return table;
    }
    delete table;
    return nullptr;
}

bool KXTabelView::touchBegan(Touch* touch)
{
    if (!isVisibleInTree(this))
        return false;
    if (m_kxDelegate)
        m_kxDelegate->touchBegan(touch);
    if (!TableView::touchBegan(touch))
        return false;
    if (getTouchCount() == 1) {
        long idx = indexFromOffset(m_container->convertTouchToNodeSpace(touch));
        m_candidate = idx < 0 ? nullptr : cellAtIndex(static_cast<unsigned>(idx));
    } else {
        // Two fingers zoom; they never swipe.
        m_candidate.reset();
    }
    m_swiped = false;
    return true;
}

void KXTabelView::touchMoved(Touch* touch)
{
    Point d = touch->getLocation() - touch->getStartLocation();
    // Tested before the swipe: a finger at (60, 35) from its start loses the candidate, as 35 is
    // over 30, while one at (60, 20) goes on to report a swipe.
    if (std::fabs(d.y) > kVerticalCancelDistance && !m_swiped)
        m_candidate.reset();
    if (m_candidate && std::fabs(d.x) > kSwipeDistance) {
        m_swiped = true;
        // Taking the candidate out first limits a touch to one report. The move that makes the
        // swipe is passed neither to the listener's touchMoved nor to the scrolling.
        RefPtr<TableViewCell> cell = std::move(m_candidate);
        m_candidate.reset();
        // The listener may reload the table (and so recycle the cell).
        RefPtr<KXTabelView> self(this);
        if (m_kxDelegate)
            m_kxDelegate->tableCellDidSlide(this, cell.get());
        return;
    }
    if (m_kxDelegate)
        m_kxDelegate->touchMoved(touch);
    TableView::touchMoved(touch);
}

void KXTabelView::touchEnded(Touch* touch)
{
    m_candidate.reset();
    m_swiped = false;
    if (m_kxDelegate)
        m_kxDelegate->touchEnded(touch);
    TableView::touchEnded(touch);
}

void KXTabelView::touchCancelled(Touch* touch)
{
    m_candidate.reset();
    m_swiped = false;
    if (m_kxDelegate)
        m_kxDelegate->touchCancelled(touch);
    TableView::touchCancelled(touch);
}
