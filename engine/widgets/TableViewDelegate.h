#pragma once

#include "engine/widgets/ScrollViewDelegate.h"

namespace engine {

class TableView;
class TableViewCell;

// Told about taps on cells and about cells going out of sight, besides the
// scroll view's notices.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // A tap: the finger went down and up on the cell without scrolling.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView*, TableViewCell*) {}
    virtual void tableCellUnhighlight(TableView*, TableViewCell*) {}
    // The cell scrolled out of sight and is kept for reuse.
    virtual void tableCellWillRecycle(TableView*, TableViewCell*) {}
};

} // namespace engine
