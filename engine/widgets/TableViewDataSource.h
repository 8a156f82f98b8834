#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class TableView;
class TableViewCell;

// What a table view shows: how many cells, their sizes and the cells.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // The size of the cell at idx; by default every cell has cellSizeForTable.
    virtual Size tableCellSizeForIndex(TableView* table, unsigned idx)
    {
        (void)idx;
        return cellSizeForTable(table);
    }
    virtual Size cellSizeForTable(TableView*) { return Size::ZERO; }
    // A cell for idx: one from dequeueCell() when there is one, else a new
    // autoreleased cell.
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

} // namespace engine
