/*
 * Converts a node's origin to world space and sizes a box by the scales multiplied up its parent
 * chain; the node must not be null.
 */
#include "engine/scene/ScaledWorldRect.h"

#include "engine/scene/Node.h"

namespace engine {

Rect scaledWorldRect(const Node* node, const Size& size)
{
    Point origin = node->convertToWorldSpace(Point::ZERO);
    float scaleX = 1;
    float scaleY = 1;
    for (const Node* n = node; n; n = n->getParent()) {
        scaleX *= n->getScaleX();
        scaleY *= n->getScaleY();
    }
    float width = size.width * scaleX;
    float height = size.height * scaleY;
    // Width 100 at scale -2 from x = 300 becomes x = 100, width 200.
    if (width < 0) {
        origin.x += width;
        width = -width;
    }
    if (height < 0) {
        origin.y += height;
        height = -height;
    }
    return Rect(origin.x, origin.y, width, height);
}

} // namespace engine
