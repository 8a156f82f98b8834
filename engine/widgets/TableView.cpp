/*
 * Shows a long row or column of cells while keeping nodes just for those in sight. The data source
 * gives the count and sizes, which are summed into a table of cell starts that the lookups between
 * index and offset read. Scrolling reaches layoutCells through scrolled(); it moves cells that
 * left the view from m_cellsUsed to m_cellsFreed and asks the data source for missing ones.
 * m_cellsUsed stays sorted by index, and m_indices holds the same indices for quick checks. When
 * the number of rows changes, reloadData, insertCellAtIndex or removeCellAtIndex has to rebuild
 * the starts before layout goes on.
 */
#include "engine/widgets/TableView.h"

#include "engine/input/Touch.h"
#include "engine/widgets/NodeVisibility.h"
#include "engine/widgets/TableViewCell.h"
#include "engine/widgets/TableViewDataSource.h"
#include "engine/widgets/TableViewDelegate.h"

#include <algorithm>

namespace engine {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container)
{
    auto* table = new TableView();
    if (table->initWithViewSize(viewSize, container)) {
        table->setDataSource(dataSource);
        // The starts have to be summed before the content size, which is read from the last of
        // them. Setting that size also scrolls to the beginning, and this scroll lays out the
        // first cells.
        table->updateCellPositions();
        table->updateContentSize();
        table->autorelease();
        return table;
    }
    delete table;
    return nullptr;
}

TableView::TableView() = default;

TableView::~TableView() = default;

bool TableView::initWithViewSize(const Size& viewSize, Node* container)
{
    if (!ScrollView::initWithViewSize(viewSize, container))
        return false;
    m_direction = Direction::Vertical;
    // Differs from the real direction, so the first updateContentSize takes the layout as new and
    // scrolls to its beginning.
    m_oldDirection = Direction::None;
    m_fillOrder = VerticalFillOrder::BottomUp;
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    // The pointer is kept twice: this one gets the cell events, the base class's one the scroll
    // and zoom events.
    m_tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order)
{
    if (m_fillOrder == order)
        return;
    m_fillOrder = order;
    if (!m_cellsUsed.empty())
        reloadData();
}

// Cell starts are summed along one direction, so a table that already shows cells needs reloadData
// after this.
void TableView::setDirection(Direction direction) { ScrollView::setDirection(direction); }

unsigned TableView::cellCount() const { return m_dataSource ? m_dataSource->numberOfCellsInTableView(const_cast<TableView*>(this)) : 0; }

Size TableView::cellSizeAt(unsigned idx) const
{
    return m_dataSource ? m_dataSource->tableCellSizeForIndex(const_cast<TableView*>(this), idx) : Size::ZERO;
}

// --- positions ---

void TableView::updateCellPositions()
{
    // There is one more entry than cells, the last being the total length. Sizes 40, 60 and 50
    // give 0, 40, 100, 150; an empty table holds a single 0.
    unsigned count = cellCount();
    m_cellsPositions.assign(count + 1, 0.0f);
    float current = 0;
    for (unsigned i = 0; i < count; ++i) {
        m_cellsPositions[i] = current;
        Size size = cellSizeAt(i);
        current += m_direction == Direction::Horizontal ? size.width : size.height;
    }
    m_cellsPositions[count] = current;
}

void TableView::updateContentSize()
{
    float length = m_cellsPositions.empty() ? 0.0f : m_cellsPositions.back();
    Size size = m_direction == Direction::Horizontal ? Size(length, m_viewSize.height) : Size(m_viewSize.width, length);
    // The size has to be set first, since minContainerOffset reads it. In a view 200 high, content
    // 500 high starts at -300 and content 150 high at 50; both show the top.
    setContainerSize(size);
    if (m_oldDirection != m_direction) {
        // A new layout starts at its beginning: the left edge, or the top.
        if (m_direction == Direction::Horizontal)
            setContentOffset(Point::ZERO);
        else
            setContentOffset(Point(0, minContainerOffset().y));
        m_oldDirection = m_direction;
    }
}

Point TableView::offsetFromIndex(unsigned idx) const
{
    if (idx >= m_cellsPositions.size())
        return Point::ZERO;
    Point offset = m_direction == Direction::Horizontal ? Point(m_cellsPositions[idx], 0)
                                                        : Point(0, m_cellsPositions[idx]);
    // Starts count from the first cell while y grows upward, so a top-down cell is measured back
    // from the container's top to its own lower edge. With heights 40, 60 and 50, cell 1 lies at
    // 150 - 40 - 60 = 50.
    if (m_direction != Direction::Horizontal && m_fillOrder == VerticalFillOrder::TopDown)
        offset.y = getContainerSize().height - offset.y - cellSizeAt(idx).height;
    return offset;
}

// A point before the first cell gives 0, and a point past the last one or an empty table gives -1.
// layoutCells reads that -1 as the last cell.
long TableView::rawIndexFromOffset(Point offset) const
{
    if (m_cellsPositions.size() < 2)
        return -1;
    if (m_direction != Direction::Horizontal && m_fillOrder == VerticalFillOrder::TopDown)
        offset.y = getContainerSize().height - offset.y;
    float search = m_direction == Direction::Horizontal ? offset.x : offset.y;
    auto last = static_cast<long>(m_cellsPositions.size()) - 2;
    if (search < m_cellsPositions.front())
        return 0;
    if (search > m_cellsPositions.back())
        return -1;
    // Finds the first start beyond the point; the cell before it holds the point. With starts 0,
    // 40, 100, 150, a point at 100 is on cell 2. A point at 150 gives 3, the end mark, and is
    // brought down to 2.
    auto it = std::upper_bound(m_cellsPositions.begin(), m_cellsPositions.end(), search);
    long idx = static_cast<long>(it - m_cellsPositions.begin()) - 1;
    return std::min(idx, last);
}

long TableView::indexFromOffset(Point offset) const
{
    // Strict: a point before the first cell is on no cell either.
    Point flipped = offset;
    if (m_direction != Direction::Horizontal && m_fillOrder == VerticalFillOrder::TopDown)
        flipped.y = getContainerSize().height - offset.y;
    float search = m_direction == Direction::Horizontal ? flipped.x : flipped.y;
    if (m_cellsPositions.size() < 2 || search < 0)
        return -1;
    return rawIndexFromOffset(offset);
}

// --- cells ---

TableViewCell* TableView::cellAtIndex(unsigned idx) const
{
    // The set rules out cells that are not laid out without a walk through the list.
    if (!m_indices.count(idx))
        return nullptr;
    for (TableViewCell* cell : m_cellsUsed)
        if (cell->getIdx() == idx)
            return cell;
    return nullptr;
}

TableViewCell* TableView::dequeueCell()
{
    if (m_cellsFreed.empty())
        return nullptr;
    TableViewCell* cell = m_cellsFreed.front();
    // The pool keeps the cell alive once the queue lets it go: the caller sees a fresh cell.
    cell->retain();
    cell->autorelease();
    m_cellsFreed.erase(m_cellsFreed.begin());
    return cell;
}

void TableView::moveCellOutOfSight(TableViewCell* cell)
{
    // The delegate is told before the cell is reset and leaves the container, so it still sees the
    // cell as it was shown.
    if (m_tableDelegate)
        m_tableDelegate->tableCellWillRecycle(this, cell);
    // The cell joins the freed list before it leaves the used one, so it is in a list throughout.
    // Its index is erased ahead of reset(), while the cell still carries the one it was shown
    // under.
    m_cellsFreed.push_back(cell);
    std::erase(m_cellsUsed, cell);
    m_indices.erase(cell->getIdx());
    cell->reset();
    if (cell->getParent() == m_container)
        m_container->removeChild(cell, true);
}

void TableView::setIndexForCell(unsigned idx, TableViewCell* cell)
{
    // offsetFromIndex gives a lower left corner, hence the zero anchor. m_indices is not updated
    // here, so code that renumbers cells has to rebuild it.
    cell->setAnchorPoint(Point::ZERO);
    cell->setPosition(offsetFromIndex(idx));
    cell->setIdx(idx);
}

void TableView::addCellIfNecessary(TableViewCell* cell)
{
    if (cell->getParent() != m_container)
        m_container->addChild(cell);
    // The list is kept in index order because layoutCells trims it from both ends. The cell's
    // index therefore has to be set before this call.
    if (std::find(m_cellsUsed.begin(), m_cellsUsed.end(), cell) == m_cellsUsed.end()) {
        auto at = std::upper_bound(m_cellsUsed.begin(), m_cellsUsed.end(), cell,
                                   [](const TableViewCell* a, const TableViewCell* b) { return a->getIdx() < b->getIdx(); });
        m_cellsUsed.insert(at, cell);
    }
    m_indices.insert(cell->getIdx());
}

void TableView::reloadData()
{
    // Makes updateContentSize scroll back to the beginning even if the direction is unchanged.
    m_oldDirection = Direction::None;
    for (TableViewCell* cell : m_cellsUsed) {
        if (m_tableDelegate)
            m_tableDelegate->tableCellWillRecycle(this, cell);
        m_cellsFreed.push_back(cell);
        cell->reset();
        if (cell->getParent() == m_container)
            m_container->removeChild(cell, true);
    }
    m_cellsUsed.clear();
    m_indices.clear();
    m_touchedCell.reset();
    updateCellPositions();
    updateContentSize();
    if (cellCount() > 0)
        layoutCells();
}

void TableView::updateCellAtIndex(unsigned idx)
{
    unsigned count = cellCount();
    if (idx == TableViewCell::kInvalidIndex || count == 0 || idx > count - 1 || !m_dataSource)
        return;
    // The old cell is freed before the data source is asked, so dequeueCell can hand its node out
    // again.
    if (TableViewCell* old = cellAtIndex(idx))
        moveCellOutOfSight(old);
    TableViewCell* cell = m_dataSource->tableCellAtIndex(this, idx);
    if (!cell)
        return;
    setIndexForCell(idx, cell);
    addCellIfNecessary(cell);
}

void TableView::insertCellAtIndex(unsigned idx)
{
    // The data source must already hold the new row, as the count and the new starts come from it.
    unsigned count = cellCount();
    if (idx == TableViewCell::kInvalidIndex || count == 0 || idx > count - 1 || !m_dataSource)
        return;
    updateCellPositions();
    updateContentSize();
    // Every cell moves: the later ones by a place, and in a top-down table
    // the earlier ones too, as the container grew.
    for (TableViewCell* cell : m_cellsUsed)
        setIndexForCell(cell->getIdx() >= idx ? cell->getIdx() + 1 : cell->getIdx(), cell);
    // Inserting at 2 while 1, 2 and 3 are shown renumbers them to 1, 3 and 4, which leaves 2 free
    // for the new cell.
    m_indices.clear();
    for (TableViewCell* cell : m_cellsUsed)
        m_indices.insert(cell->getIdx());
    if (TableViewCell* cell = m_dataSource->tableCellAtIndex(this, idx)) {
        setIndexForCell(idx, cell);
        addCellIfNecessary(cell);
    }
    // Frees cells that the insertion pushed out of sight, the new one included if it lies there.
    layoutCells();
}

void TableView::removeCellAtIndex(unsigned idx)
{
    // The data source has dropped the row already, so idx may equal the count.
    unsigned count = cellCount();
    if (idx == TableViewCell::kInvalidIndex || idx > count)
        return;
    if (TableViewCell* cell = cellAtIndex(idx))
        moveCellOutOfSight(cell);
    updateCellPositions();
    updateContentSize();
    // With 0 to 3 shown and 1 removed, 2 and 3 become 1 and 2. The removed cell has to be out of
    // the list by now, or two cells would share index 1.
    for (TableViewCell* cell : m_cellsUsed)
        setIndexForCell(cell->getIdx() > idx ? cell->getIdx() - 1 : cell->getIdx(), cell);
    m_indices.clear();
    for (TableViewCell* cell : m_cellsUsed)
        m_indices.insert(cell->getIdx());
    layoutCells();
}

void TableView::scrolled()
{
    layoutCells();
    ScrollView::scrolled();
}

void TableView::layoutCells()
{
    unsigned count = cellCount();
    // The size check holds layout back while the data source's count does not match the summed
    // starts. m_inLayout stops re-entry if a data source or delegate callback scrolls the table.
    if (count == 0 || !m_container || m_inLayout || m_cellsPositions.size() != count + 1)
        return;
    m_inLayout = true;
    float scale = getZoomScale();
    if (scale <= 0)
        scale = 1;
    // Gives the view's lower left corner in unscaled container units. With 20 rows of 50, a view
    // 200 high and an offset of -300, the view spans 300 to 500: rows 6 to 10 bottom-up, or 10 to
    // 14 top-down.
    Point offset = getContentOffset() * (-1.0f / scale);
    Size view = m_viewSize / scale;
    const unsigned maxIdx = count - 1;
    const bool topDown = m_direction != Direction::Horizontal && m_fillOrder == VerticalFillOrder::TopDown;

    // The first cell in sight is at the view's top for a top-down table.
    if (topDown)
        offset.y += view.height;
    long start = rawIndexFromOffset(offset);
    if (start < 0)
        start = maxIdx;
    if (topDown)
        offset.y -= view.height;
    else
        offset.y += view.height;
    offset.x += view.width;
    long end = rawIndexFromOffset(offset);
    if (end < 0)
        end = maxIdx;

    // Cells out of range are freed before new ones are requested, so the data source can reuse
    // them.
    while (!m_cellsUsed.empty() && m_cellsUsed.front()->getIdx() < static_cast<unsigned>(start))
        moveCellOutOfSight(m_cellsUsed.front());
    while (!m_cellsUsed.empty() && m_cellsUsed.back()->getIdx() > static_cast<unsigned>(end))
        moveCellOutOfSight(m_cellsUsed.back());
    for (auto i = static_cast<unsigned>(start); i <= static_cast<unsigned>(end); ++i)
        if (!m_indices.count(i))
            updateCellAtIndex(i);
    m_inLayout = false;
}

// --- touches ---

bool TableView::touchBegan(Touch* touch)
{
    if (!isVisibleInTree(this))
        return false;
    if (!ScrollView::touchBegan(touch))
        return false;
    if (m_touches.size() == 1) {
        // The point is looked up in container coordinates, so offset and zoom are accounted for. A
        // point beside the cells along the scrolling axis highlights nothing.
        long idx = indexFromOffset(m_container->convertTouchToNodeSpace(touch));
        m_touchedCell = idx < 0 ? nullptr : cellAtIndex(static_cast<unsigned>(idx));
        if (m_touchedCell && m_tableDelegate)
            m_tableDelegate->tableCellHighlight(this, m_touchedCell.get());
    } else if (m_touchedCell) {
        // A second finger zooms: no tap.
        if (m_tableDelegate)
            m_tableDelegate->tableCellUnhighlight(this, m_touchedCell.get());
        m_touchedCell.reset();
    }
    return true;
}

void TableView::touchMoved(Touch* touch)
{
    // The base class goes first because it decides whether the finger has gone far enough to be a
    // drag, which ends the tap.
    ScrollView::touchMoved(touch);
    if (m_touchedCell && isTouchMoved()) {
        if (m_tableDelegate)
            m_tableDelegate->tableCellUnhighlight(this, m_touchedCell.get());
        m_touchedCell.reset();
    }
}

void TableView::touchEnded(Touch* touch)
{
    if (m_touchedCell) {
        // The local reference keeps the cell alive, and the member is cleared before the
        // callbacks, since a delegate may reload the table from tableCellTouched.
        RefPtr<TableViewCell> cell = m_touchedCell;
        m_touchedCell.reset();
        if (isVisible() && getViewRect().containsPoint(touch->getLocation()) && m_tableDelegate) {
            m_tableDelegate->tableCellUnhighlight(this, cell.get());
            m_tableDelegate->tableCellTouched(this, cell.get());
        }
    }
    ScrollView::touchEnded(touch);
}

void TableView::touchCancelled(Touch* touch)
{
    ScrollView::touchCancelled(touch);
    if (m_touchedCell) {
        // Takes the highlight back without reporting a tap.
        if (m_tableDelegate)
            m_tableDelegate->tableCellUnhighlight(this, m_touchedCell.get());
        m_touchedCell.reset();
    }
}

} // namespace engine
