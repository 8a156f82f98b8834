/*
 * Adds to the offset stored in the base class's entry for a child instead of moving the child
 * directly.
 */
#include "ui/QMParallaxNode.h"

QMParallaxNode* QMParallaxNode::node()
{
    auto* node = new QMParallaxNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    return node;
}

void QMParallaxNode::incrementOffset(const engine::Point& offset, engine::Node* child)
{
    if (Entry* entry = entryForChild(child))
        entry->offset = entry->offset + offset;
}
