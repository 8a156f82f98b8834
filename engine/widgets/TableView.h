#pragma once

#include "engine/widgets/ScrollView.h"

#include <set>
#include <vector>

namespace engine {

class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;

// A scroll view of cells in one row or column. Only the cells in sight are
// in the container; those that scroll away wait in a queue for the data
// source to reuse (dequeueCell). A vertical table fills from the bottom up
// unless told to fill from the top down.
class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TopDown, BottomUp };

    [[nodiscard]] static TableView* create(TableViewDataSource* dataSource, const Size& viewSize, Node* container = nullptr);

    TableView();
    ~TableView() override;
    [[nodiscard]] bool initWithViewSize(const Size& viewSize, Node* container = nullptr) override;

    TableViewDataSource* getDataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource* source) { m_dataSource = source; }
    TableViewDelegate* getDelegate() const { return m_tableDelegate; }
    // The table's delegate gets the scroll notices too.
    void setDelegate(TableViewDelegate* delegate);

    VerticalFillOrder getVerticalFillOrder() const { return m_fillOrder; }
    void setVerticalFillOrder(VerticalFillOrder order);
    void setDirection(Direction direction) override;

    // Asks the data source for everything again; every cell in sight is
    // recycled first.
    void reloadData();
    // Call these after the data source changed: the cell at idx is made again,
    // a new one is added at idx (the later ones move on by one), or the one
    // at idx is dropped (the later ones move back).
    void updateCellAtIndex(unsigned idx);
    void insertCellAtIndex(unsigned idx);
    void removeCellAtIndex(unsigned idx);

    // A cell waiting for reuse, or null.
    TableViewCell* dequeueCell();
    // The cell in sight at idx, or null.
    TableViewCell* cellAtIndex(unsigned idx) const;
    // The index of the cell at a point of the container; -1 past the last cell.
    long indexFromOffset(Point offset) const;
    // Where the cell at idx sits in the container.
    Point offsetFromIndex(unsigned idx) const;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

protected:
    void scrolled() override;
    // Brings the cells in sight into the container and recycles the rest.
    void layoutCells();
    void updateCellPositions();
    void updateContentSize();
    void moveCellOutOfSight(TableViewCell* cell);
    void setIndexForCell(unsigned idx, TableViewCell* cell);
    void addCellIfNecessary(TableViewCell* cell);
    unsigned cellCount() const;
    Size cellSizeAt(unsigned idx) const;
    long rawIndexFromOffset(Point offset) const;

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_tableDelegate = nullptr;
    VerticalFillOrder m_fillOrder = VerticalFillOrder::BottomUp;
    Direction m_oldDirection = Direction::None;
    // In sight, sorted by index, retained.
    std::vector<RefPtr<TableViewCell>> m_cellsUsed;
    // Waiting for reuse, retained.
    std::vector<RefPtr<TableViewCell>> m_cellsFreed;
    std::set<unsigned> m_indices;
    // Start of each cell along the axis, and the total length at the end.
    std::vector<float> m_cellsPositions;
    RefPtr<TableViewCell> m_touchedCell;
    bool m_inLayout = false;
};

} // namespace engine
