#pragma once

#include "engine/widgets/TableView.h"

// A table view that snaps its container to whole pages of `moveStepX` when
// it comes to rest, then keeps it inside the view's limits.
class StoryTableView : public engine::TableView {
public:
    [[nodiscard]] static StoryTableView* create(engine::TableViewDataSource* dataSource, const engine::Size& viewSize,
                                  engine::Node* container = nullptr);

    void setMoveStepX(float step) { m_moveStepX = step; }
    float getMoveStepX() const { return m_moveStepX; }

    // Nearest page (halves away from zero), then the limits; nothing when
    // already there.
    void relocateContainer(bool animated);

    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

private:
    void waitForRest(float dt);
    bool isGliding() const;

    float m_moveStepX = 0;
};
