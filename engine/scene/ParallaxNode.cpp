/*
 * Scrolls children at their own ratios by keeping an entry for each added child and rewriting the
 * children's positions before a visit. The entry list runs beside Node's own child list, so adding
 * and removing go through overrides that change both.
 */
#include "engine/scene/ParallaxNode.h"

#include "engine/base/Assert.h"

#include <algorithm>

namespace engine {

ParallaxNode* ParallaxNode::create() { return createAutoreleased<ParallaxNode>(); }

bool ParallaxNode::init()
{
    m_entries.clear();
    return Node::init();
}

// This overload has no ratio or offset to record, so it asserts and adds nothing.
void ParallaxNode::addChild(Node*, int, int)
{
    ENGINE_ASSERT(false, "ParallaxNode::addChild: use addChild(child, z, ratio, offset)");
}

void ParallaxNode::addChild(Node* child, int zOrder, const Point& ratio, const Point& offset)
{
    if (!ENGINE_ASSERT(child, "ParallaxNode::addChild: no child") ||
        !ENGINE_ASSERT(!child->getParent(), "ParallaxNode::addChild: the child already has a parent"))
        return;
    m_entries.push_back({child, ratio, offset});
    placeChildren(absolutePosition());
    Node::addChild(child, zOrder, child->getTag());
}

ParallaxNode::Entry* ParallaxNode::entryForChild(Node* child)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [child](const Entry& e) { return e.child == child; });
    // Points into m_entries, so adding or removing a child can leave it dangling.
    return it == m_entries.end() ? nullptr : &*it;
}

void ParallaxNode::removeChild(Node* child, bool cleanup)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [child](const Entry& e) { return e.child == child; });
    // The entry goes first, as its bare pointer must not outlive the child.
    if (it != m_entries.end())
        m_entries.erase(it);
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup)
{
    m_entries.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

Point ParallaxNode::absolutePosition() const
{
    // Sums plain positions; the scale and rotation of ancestors do not count.
    Point position = m_position;
    for (const Node* node = this; node->getParent(); node = node->getParent())
        position += node->getParent()->getPosition();
    return position;
}

void ParallaxNode::placeChildren(Point position)
{
    // At x 100 with ratio 0.5 and offset 10, the child gets -100 + 50 + 10 = -40.
    for (const Entry& e : m_entries)
        e.child->setPosition(Point(-position.x + position.x * e.ratio.x + e.offset.x,
                                   -position.y + position.y * e.ratio.y + e.offset.y));
}

void ParallaxNode::visit()
{
    // Placed at every visit: offsets may change between visits, not only the
    // position, and placing is cheap.
    placeChildren(absolutePosition());
    Node::visit();
}

} // namespace engine
