#pragma once

#include "engine/base/Ref.h"
#include "engine/widgets/TableView.h"
#include "engine/widgets/TableViewCell.h"

class KXTableViewDelegate;

// A table view that passes every touch on to its own listener and reports a
// horizontal swipe across the cell under the finger. A clear vertical move
// first rules the swipe out, so scrolling the list never counts as one.
class KXTabelView : public engine::TableView {
public:
    // Design points between the touch's start and its current location.
    static constexpr float kSwipeDistance = 50;
    static constexpr float kVerticalCancelDistance = 30;

    [[nodiscard]] static KXTabelView* create(engine::TableViewDataSource* dataSource, const engine::Size& viewSize);

    // Not owned.
    void setKXDelegate(KXTableViewDelegate* delegate) { m_kxDelegate = delegate; }
    KXTableViewDelegate* getKXDelegate() const { return m_kxDelegate; }

    engine::TableViewCell* getSwipeCandidate() const { return m_candidate.get(); }

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

private:
    KXTableViewDelegate* m_kxDelegate = nullptr;
    // Held: the cell may be recycled while the finger is down.
    engine::RefPtr<engine::TableViewCell> m_candidate;
    bool m_swiped = false;
};
