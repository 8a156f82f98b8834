#pragma once

#include "engine/scene/Node.h"

#include <vector>

namespace engine {

// Moves each child by a ratio of the parallax node's own movement, so
// layers further away scroll slower: a child sits at
// offset + position * (ratio - 1) relative to the node, where position is
// the node's position summed over its ancestors.
class ParallaxNode : public Node {
public:
    struct Entry {
        Node* child = nullptr; // a child, not retained here
        Point ratio;
        Point offset;
    };

    [[nodiscard]] static ParallaxNode* create();
    [[nodiscard]] bool init() override;

    // Children must come with a ratio and an offset.
    void addChild(Node* child, int zOrder, const Point& ratio, const Point& offset);
    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup) override;
    using Node::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    std::vector<Entry>& getParallaxEntries() { return m_entries; }
    const std::vector<Entry>& getParallaxEntries() const { return m_entries; }
    // The first entry of the child; null when it has none.
    Entry* entryForChild(Node* child);

    void visit() override;

private:
    Point absolutePosition() const;
    void placeChildren(Point position);

    std::vector<Entry> m_entries;
};

} // namespace engine
