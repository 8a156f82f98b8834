#pragma once

#include "engine/scene/ParallaxNode.h"

// The engine's parallax node with a way to shift one child's offset.
class QMParallaxNode : public engine::ParallaxNode {
public:
    // A new node owned by the caller (one reference, not autoreleased).
    static QMParallaxNode* node();

    // Adds to the offset of the child's first entry; nothing without one.
    void incrementOffset(const engine::Point& offset, engine::Node* child);
};
