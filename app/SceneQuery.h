#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace app {

// What a script can ask of the running scene: the classes of its visible
// nodes (a node counts when it and every ancestor are visible). During a
// transition the incoming scene is the one asked.
std::vector<std::string> visibleNodeClasses();
bool sceneHoldsVisible(const std::string& className);
// The visible tree, one node a line, indented by depth: class, tag, position
// and the box it covers in window points; a label adds its text.
std::string describeRunningScene();
// The classes of the nodes whose touch handlers claimed the finger, in the
// order they were served; empty when the finger is not down or nobody took it.
std::string touchClaimants(int touchId);
// The class name of a node without its namespace ("MainLayer").
std::string nodeClassName(const engine::Node* node);

} // namespace app
