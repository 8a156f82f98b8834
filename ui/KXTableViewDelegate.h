#pragma once

#include "engine/widgets/TableViewDelegate.h"

namespace engine {
class TableViewCell;
class Touch;
}

class KXTabelView;

// Hears every touch of a KXTabelView and the horizontal swipes on its cells.
class KXTableViewDelegate : public engine::TableViewDelegate {
public:
    // The answer is not used.
    virtual bool touchBegan(engine::Touch*) { return false; }
    virtual void touchMoved(engine::Touch*) {}
    virtual void touchEnded(engine::Touch*) {}
    virtual void touchCancelled(engine::Touch*) {}
    virtual void tableCellDidSlide(KXTabelView*, engine::TableViewCell*) {}
};
