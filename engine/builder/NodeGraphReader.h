#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/widgets/Control.h"
#include "engine/widgets/MenuItem.h"

#include <json/value.h>

#include <string>
#include <vector>

namespace engine {

class BuilderMemberVariableAssigner;
class BuilderSelectorResolver;
class Node;
class NodeLoader;
class NodeLoaderLibrary;
class NodeLoaderListener;

// Reads a UI-builder file (a JSON node graph, README.md) into nodes. Each
// node's kind picks its loader from the library; selector names and member
// names go to the owner through the resolver and the assigner, and the
// listener hears when the root is done. A faulty file gives null and a log
// line naming the fault; nothing half-built is returned.
class NodeGraphReader : public Ref {
public:
    // Any of the three may be null (selectors then stay unbound, members
    // unassigned).
    [[nodiscard]] static NodeGraphReader* create(NodeLoaderLibrary* library, BuilderMemberVariableAssigner* assigner,
                                   BuilderSelectorResolver* resolver, NodeLoaderListener* listener);
    [[nodiscard]] bool init(NodeLoaderLibrary* library, BuilderMemberVariableAssigner* assigner,
              BuilderSelectorResolver* resolver, NodeLoaderListener* listener);

    // The root node, autoreleased. Percentages in the root's position and
    // size are of parentSize; the second form takes the design resolution.
    Node* readNodeGraphFromFile(const std::string& file, Ref* owner, const Size& parentSize);
    Node* readNodeGraphFromFile(const std::string& file, Ref* owner);
    // directory: where the graph's relative file names are looked up first.
    Node* readNodeGraphFromString(const std::string& text, Ref* owner, const Size& parentSize,
                                  const std::string& directory = "");

    // --- for loaders ---
    Ref* getOwner() const { return m_owner; }
    const std::string& getDirectory() const { return m_directory; }
    // Null (and a log line) when the owner has no such selector.
    SEL_MenuHandler resolveMenuItemSelector(const std::string& name);
    Control::Handler resolveControlSelector(const std::string& name);
    // Typed properties: a missing key leaves the value as it is; a value of
    // the wrong type is a fault (false, logged).
    bool readString(const Json::Value& description, const char* key, std::string& value);
    bool readFloat(const Json::Value& description, const char* key, float& value);
    bool readBool(const Json::Value& description, const char* key, bool& value);
    bool readSize(const Json::Value& description, const char* key, const Size& parent, Size& value);
    // Logs the fault with the file's name; returns false.
    bool fault(const std::string& what);

private:
    Node* readNode(const Json::Value& description, const Size& parentSize, NodeLoader** loaderOut);
    bool readPair(const Json::Value& description, const char* key, const Size& parent, float& x, float& y);
    bool setCommonProperties(Node* node, const Json::Value& description, const Size& parentSize,
                             NodeLoader* loader);

    struct Member {
        std::string name;
        std::string kind;
        Node* node;
    };

    RefPtr<NodeLoaderLibrary> m_library;
    BuilderMemberVariableAssigner* m_assigner = nullptr;
    BuilderSelectorResolver* m_resolver = nullptr;
    NodeLoaderListener* m_listener = nullptr;
    Ref* m_owner = nullptr;
    std::string m_fileName;
    std::string m_directory;
    int m_depth = 0;
    // Named nodes of the graph being read, in reading order.
    std::vector<Member> m_members;
};

} // namespace engine
