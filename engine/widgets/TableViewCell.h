#pragma once

#include "engine/scene/Node.h"

namespace engine {

// One row (or column) of a table view; the table sets its index and
// position, and keeps it for reuse when it scrolls out of sight.
class TableViewCell : public Node {
public:
    static constexpr unsigned kInvalidIndex = 0xffffffffu;

    ENGINE_CREATE_FUNC(TableViewCell)
    [[nodiscard]] bool init() override;

    unsigned getIdx() const { return m_idx; }
    void setIdx(unsigned idx) { m_idx = idx; }
    // Back to no index, as when the cell waits for reuse.
    void reset() { m_idx = kInvalidIndex; }

private:
    unsigned m_idx = kInvalidIndex;
};

} // namespace engine
