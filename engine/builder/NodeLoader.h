#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <json/value.h>

namespace engine {

class Node;
class NodeGraphReader;

// Makes the nodes of one kind of a UI-builder file. The reader sets the
// properties every node has (see README.md); a loader makes the node and
// sets its kind's own.
class NodeLoader : public Ref {
public:
    [[nodiscard]] bool init() { return true; }
    // A new autoreleased node, or null (with a log line) when the
    // description cannot make one.
    [[nodiscard]] virtual Node* createNode(const Json::Value& description, NodeGraphReader& reader) = 0;
    // Layers and menus fill their parent unless a size is given.
    virtual bool fillsParent() const { return false; }
    // Adds a child read from the file; false refuses it.
    virtual bool addChild(Node* parent, Node* child, int zOrder, int tag);
};

} // namespace engine
