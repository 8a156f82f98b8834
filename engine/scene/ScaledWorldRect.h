#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class Node;

// The rectangle of `size` from the node's origin in world points, scaled by
// the product of the node's and all its ancestors' scales (rotations are not
// followed). Scissor clipping and the hit tests of clipped views use it, so
// both agree; a mirrored ancestor is folded back to a positive size.
Rect scaledWorldRect(const Node* node, const Size& size);

} // namespace engine
