/*
 * Turns UI-builder JSON into a tree of nodes. The text is parsed and its format checked, then
 * descriptions are read depth-first: a loader found by kind makes the node, common properties are
 * applied, and children are read and attached. Named members are queued on the way and handed to
 * the assigner once the whole tree exists, after which the listener is told. The owner, directory,
 * depth and queue are state of the current read. Structural faults are logged and give null, while
 * a member that nobody takes is only logged.
 */
#include "engine/builder/NodeGraphReader.h"

#include "engine/builder/BuilderMemberVariableAssigner.h"
#include "engine/builder/BuilderSelectorResolver.h"
#include "engine/builder/NodeLoader.h"
#include "engine/builder/NodeLoaderLibrary.h"
#include "engine/builder/NodeLoaderListener.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/scene/Node.h"

#include <json/reader.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace engine {

namespace {

constexpr int kFormatVersion = 1;
// Deeper graphs are refused rather than risking the stack.
constexpr int kMaxDepth = 64;

// Keeps the slash so a file name can be appended directly: "ui/menu.json" gives "ui/", and
// "menu.json" gives an empty string.
std::string directoryOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A number of points, or "N%" of the parent's extent.
bool lengthOf(const Json::Value& value, float parent, float& out)
{
    if (value.isNumeric()) {
        out = value.asFloat();
        return std::isfinite(out);
    }
    if (!value.isString())
        return false;
    std::string text = value.asString();
    if (text.size() < 2 || text.back() != '%')
        return false;
    char* end = nullptr;
    double percent = std::strtod(text.c_str(), &end);
    // The number must end exactly at the percent sign, so "5x%" is refused. With a parent extent
    // of 200, "25%" gives 50.
    if (end != text.c_str() + text.size() - 1 || !std::isfinite(percent))
        return false;
    out = static_cast<float>(percent / 100.0 * parent);
    return true;
}

} // namespace

NodeGraphReader* NodeGraphReader::create(NodeLoaderLibrary* library, BuilderMemberVariableAssigner* assigner,
                                         BuilderSelectorResolver* resolver, NodeLoaderListener* listener)
{
    return createAutoreleased<NodeGraphReader>(library, assigner, resolver, listener);
}

bool NodeGraphReader::init(NodeLoaderLibrary* library, BuilderMemberVariableAssigner* assigner,
                           BuilderSelectorResolver* resolver, NodeLoaderListener* listener)
{
    // The library is the one required collaborator; the other three may be null and are tested
    // before use.
    if (!library)
        return false;
    m_library = library;
    m_assigner = assigner;
    m_resolver = resolver;
    m_listener = listener;
    return true;
}

// Returns false so that a failed check can log and return in one statement.
bool NodeGraphReader::fault(const std::string& what)
{
    log("UI file %s: %s", m_fileName.empty() ? "(text)" : m_fileName.c_str(), what.c_str());
    return false;
}

Node* NodeGraphReader::readNodeGraphFromFile(const std::string& file, Ref* owner)
{
    // With no parent given, the design area serves as the size that percentages refer to.
    return readNodeGraphFromFile(file, owner, Director::getInstance()->getDesignResolutionSize());
}

Node* NodeGraphReader::readNodeGraphFromFile(const std::string& file, Ref* owner, const Size& parentSize)
{
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(file);
    std::string text;
    // Set before the first check so that faults name this file and not "(text)".
    m_fileName = file;
    // The text is fetched only if the file exists, and an empty file counts as unreadable.
    if (!files->isFileExist(path) || (text = files->getStringFromFile(path)).empty()) {
        fault("cannot be read");
        return nullptr;
    }
    // The directory comes from the resolved path, not from the name that was passed in.
    Node* root = readNodeGraphFromString(text, owner, parentSize, directoryOf(path));
    m_fileName.clear();
    return root;
}

Node* NodeGraphReader::readNodeGraphFromString(const std::string& text, Ref* owner, const Size& parentSize,
                                               const std::string& directory)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> parser(builder.newCharReader());
    Json::Value document;
    std::string errors;
    bool parsed = false;
    // jsoncpp reports malformed text by exception in some builds.
    try {
        parsed = parser->parse(text.data(), text.data() + text.size(), &document, &errors);
    } catch (const std::exception& e) {
        errors = e.what();
    }
    if (!parsed) {
        fault("not JSON: " + errors);
        return nullptr;
    }
    // The object test must come first, because jsoncpp does not allow lookup by name in an array
    // or a plain value. A missing version reads as null and is refused.
    if (!document.isObject() || !document["uiFormat"].isInt() || document["uiFormat"].asInt() != kFormatVersion) {
        fault("not a UI-builder file of format " + std::to_string(kFormatVersion));
        return nullptr;
    }
    // Set before the first node is read, since loaders may resolve selectors against the owner
    // while creating nodes.
    m_owner = owner;
    m_directory = directory;
    m_depth = 0;
    m_members.clear();
    NodeLoader* loader = nullptr;
    // A missing root reads as null, which readNode refuses as not being an object.
    Node* root = readNode(document["root"], parentSize, &loader);
    // Members only once the graph is whole: a fault frees what was made.
    if (root) {
        for (const Member& member : m_members)
            if (!(m_assigner && m_assigner->onAssignMember(m_owner, member.name.c_str(), member.node)))
                fault("no member \"" + member.name + "\" to take the " + member.kind);
        if (m_listener)
            m_listener->onNodeLoaded(root, loader);
    }
    // Reached after a failed read as well, so no queued member or owner carries over into the next
    // one.
    m_members.clear();
    m_owner = nullptr;
    return root;
}

Node* NodeGraphReader::readNode(const Json::Value& description, const Size& parentSize, NodeLoader** loaderOut)
{
    if (!description.isObject()) {
        fault("a node must be an object");
        return nullptr;
    }
    // The root is read at depth 0, so 64 levels are accepted and the 65th is refused.
    if (m_depth >= kMaxDepth) {
        fault("nodes nested too deep");
        return nullptr;
    }
    std::string kind;
    // A missing key leaves kind empty and still counts as a successful read, hence the second
    // test.
    if (!readString(description, "kind", kind) || kind.empty()) {
        fault("a node without a kind");
        return nullptr;
    }
    NodeLoader* loader = m_library->getNodeLoader(kind);
    if (!loader) {
        fault("unknown node kind \"" + kind + "\"");
        return nullptr;
    }
    Node* node = loader->createNode(description, *this);
    if (!node) {
        fault("cannot make a " + kind);
        return nullptr;
    }
    // Held until the graph is whole, so a fault below frees what was made.
    RefPtr<Node> hold(node);
    // Must run before the children are read, because their percentages refer to this node's final
    // content size.
    if (!setCommonProperties(node, description, parentSize, loader))
        return nullptr;

    const Json::Value& children = description["children"];
    // A missing list is null, and the loop below then runs zero times.
    if (!children.isNull() && !children.isArray()) {
        fault("children must be a list");
        return nullptr;
    }
    // Each way out of the loop has to undo this, so both failure returns decrement as well.
    ++m_depth;
    for (const Json::Value& childDescription : children) {
        NodeLoader* childLoader = nullptr;
        Node* child = readNode(childDescription, node->getContentSize(), &childLoader);
        if (!child) {
            --m_depth;
            return nullptr;
        }
        float zOrder = 0, tag = static_cast<float>(Node::kInvalidTag);
        // The parent's loader does the attaching, so it can refuse a child. Fractions are cut
        // toward zero: a zOrder of 2.7 becomes 2.
        if (!readFloat(childDescription, "zOrder", zOrder) || !readFloat(childDescription, "tag", tag)
            || !loader->addChild(node, child, static_cast<int>(zOrder), static_cast<int>(tag))) {
            --m_depth;
            fault("a " + kind + " does not take that child");
            return nullptr;
        }
    }
    --m_depth;

    std::string member;
    if (!readString(description, "member", member))
        return nullptr;
    // Queued after the children, so named descendants are assigned before the node that contains
    // them.
    if (!member.empty())
        m_members.push_back({member, kind, node});
    // Written only on success; the root's loader is later passed to the listener.
    if (loaderOut)
        *loaderOut = loader;
    // Autoreleased by its loader, so it outlives the hold.
    return node;
}

// A missing key keeps what the node already has, apart from the size of a node that fills its
// parent. The first bad value stops the work with earlier properties already set, and the caller
// then gives up the node.
bool NodeGraphReader::setCommonProperties(Node* node, const Json::Value& description, const Size& parentSize,
                                          NodeLoader* loader)
{
    // This is the size that stays when the description names none.
    Size size = loader->fillsParent() ? parentSize : node->getContentSize();
    if (!readSize(description, "size", parentSize, size))
        return false;
    node->setContentSize(size);

    float x = node->getAnchorPoint().x, y = node->getAnchorPoint().y;
    // Read against a unit square, so 0.5 and "50%" mean the same anchor.
    if (!readPair(description, "anchor", Size(1, 1), x, y))
        return false;
    node->setAnchorPoint(Point(x, y));
    bool ignoreAnchor = node->isIgnoreAnchorPointForPosition();
    if (!readBool(description, "ignoreAnchor", ignoreAnchor))
        return false;
    node->ignoreAnchorPointForPosition(ignoreAnchor);

    x = node->getPosition().x;
    y = node->getPosition().y;
    // Percentages refer to the parent: "50%" in a parent 320 wide puts x at 160.
    if (!readPair(description, "position", parentSize, x, y))
        return false;
    node->setPosition(Point(x, y));

    const Json::Value& scale = description["scale"];
    // A single number scales both axes, a pair scales each on its own, and any other value fails
    // in readPair.
    if (scale.isNumeric()) {
        node->setScale(scale.asFloat());
    } else if (!scale.isNull()) {
        float sx = 1, sy = 1;
        if (!readPair(description, "scale", Size(1, 1), sx, sy))
            return false;
        node->setScaleX(sx);
        node->setScaleY(sy);
    }

    float rotation = node->getRotation();
    if (!readFloat(description, "rotation", rotation))
        return false;
    node->setRotation(rotation);

    const Json::Value& color = description["color"];
    if (!color.isNull()) {
        if (!color.isArray() || color.size() != 3)
            return fault("color must be [r, g, b]");
        int rgb[3];
        for (Json::ArrayIndex i = 0; i < 3; ++i) {
            // Checked as an int before the narrowing cast below, where 256 would wrap to 0.
            if (!color[i].isInt() || color[i].asInt() < 0 || color[i].asInt() > 255)
                return fault("color values run from 0 to 255");
            rgb[i] = color[i].asInt();
        }
        node->setColor(Color3B(static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                               static_cast<std::uint8_t>(rgb[2])));
    }
    const Json::Value& opacity = description["opacity"];
    if (!opacity.isNull()) {
        if (!opacity.isInt() || opacity.asInt() < 0 || opacity.asInt() > 255)
            return fault("opacity runs from 0 to 255");
        node->setOpacity(static_cast<std::uint8_t>(opacity.asInt()));
    }

    bool visible = node->isVisible();
    if (!readBool(description, "visible", visible))
        return false;
    node->setVisible(visible);
    float tag = static_cast<float>(node->getTag());
    if (!readFloat(description, "tag", tag))
        return false;
    node->setTag(static_cast<int>(tag));
    return true;
}

// Needs both a resolver and an owner, and the owner is set only during a read; otherwise the
// result is null and a log line.
SEL_MenuHandler NodeGraphReader::resolveMenuItemSelector(const std::string& name)
{
    SEL_MenuHandler selector = m_resolver && m_owner ? m_resolver->onResolveMenuItemSelector(m_owner, name.c_str())
                                                     : nullptr;
    if (!selector)
        fault("menu selector \"" + name + "\" not resolved");
    return selector;
}

Control::Handler NodeGraphReader::resolveControlSelector(const std::string& name)
{
    Control::Handler selector = m_resolver && m_owner ? m_resolver->onResolveControlSelector(m_owner, name.c_str())
                                                      : nullptr;
    if (!selector)
        fault("control selector \"" + name + "\" not resolved");
    return selector;
}

// Like the other read functions, treats a missing or null key as success and leaves value alone,
// so callers preload it with the default. A wrong type is logged and returns false, again without
// touching value.
bool NodeGraphReader::readString(const Json::Value& description, const char* key, std::string& value)
{
    const Json::Value& found = description[key];
    if (found.isNull())
        return true;
    if (!found.isString())
        return fault(std::string(key) + " must be text");
    value = found.asString();
    return true;
}

bool NodeGraphReader::readFloat(const Json::Value& description, const char* key, float& value)
{
    const Json::Value& found = description[key];
    if (found.isNull())
        return true;
    // The limit of 1e9 also keeps the result inside the range of a 32-bit int, which matters to
    // callers that cast zOrder and tag.
    if (!found.isNumeric() || !std::isfinite(found.asDouble()) || std::fabs(found.asDouble()) > 1e9)
        return fault(std::string(key) + " must be a number");
    value = found.asFloat();
    return true;
}

bool NodeGraphReader::readBool(const Json::Value& description, const char* key, bool& value)
{
    const Json::Value& found = description[key];
    if (found.isNull())
        return true;
    if (!found.isBool())
        return fault(std::string(key) + " must be true or false");
    value = found.asBool();
    return true;
}

// Each element may be points or a percentage of its own axis: [10, "50%"] in a 200 x 100 parent
// gives 10 and 50.
bool NodeGraphReader::readPair(const Json::Value& description, const char* key, const Size& parent, float& x,
                               float& y)
{
    const Json::Value& found = description[key];
    if (found.isNull())
        return true;
    // Parsed into locals first, so a bad second element leaves both x and y unchanged.
    float a = 0, b = 0;
    if (!found.isArray() || found.size() != 2 || !lengthOf(found[0], parent.width, a)
        || !lengthOf(found[1], parent.height, b))
        return fault(std::string(key) + " must be [x, y] in points or percent");
    x = a;
    y = b;
    return true;
}

bool NodeGraphReader::readSize(const Json::Value& description, const char* key, const Size& parent, Size& value)
{
    float w = value.width, h = value.height;
    if (!readPair(description, key, parent, w, h))
        return false;
    // Tested after percentages are worked out, so "-10%" of a positive extent is refused like a
    // negative number.
    if (w < 0 || h < 0)
        return fault(std::string(key) + " must not be negative");
    value = Size(w, h);
    return true;
}

} // namespace engine
