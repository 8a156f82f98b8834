/*
 * Default child hook: passes the child to its parent and accepts it.
 */
#include "engine/builder/NodeLoader.h"

#include "engine/scene/Node.h"

namespace engine {

bool NodeLoader::addChild(Node* parent, Node* child, int zOrder, int tag)
{
    parent->addChild(child, zOrder, tag);
    return true;
}

} // namespace engine
