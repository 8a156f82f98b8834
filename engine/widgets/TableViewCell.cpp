#include "engine/widgets/TableViewCell.h"

namespace engine {

bool TableViewCell::init()
{
    if (!Node::init())
        return false;
    // Cells are placed by their bottom-left corner.
    setAnchorPoint(Point::ZERO);
    return true;
}

} // namespace engine
