#pragma once

#include "engine/scene/Node.h"

namespace engine {

// True when the node and every ancestor are visible: a widget inside a
// hidden popup must not react to touches.
inline bool isVisibleInTree(const Node* node)
{
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return node != nullptr;
}

} // namespace engine
