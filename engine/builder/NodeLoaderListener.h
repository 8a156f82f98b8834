#pragma once

namespace engine {

class Node;
class NodeLoader;

// Told when a UI-builder file's root node has been read whole (children,
// members and selectors included).
class NodeLoaderListener {
public:
    virtual ~NodeLoaderListener() = default;
    virtual void onNodeLoaded(Node* node, NodeLoader* loader) = 0;
};

} // namespace engine
