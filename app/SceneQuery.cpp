/*
 * Walks the running scene's visible nodes, parents before their children, and reports them as
 * class names or as indented text. Both forms share visitVisible and differ only in the visitor
 * they pass, while sceneHoldsVisible searches the list of names. touchClaimants takes another
 * path: it asks the touch dispatcher's targeted handlers and does not check visibility.
 */
#include "app/SceneQuery.h"

#include "engine/base/Array.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchHandler.h"
#include "engine/platform/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/text/LabelTTF.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <typeinfo>

namespace app {

namespace {

engine::Node* queriedScene()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene))
        return transition->getInScene();
    return scene;
}

// A hidden node ends the walk for its whole subtree. Null is accepted, which covers both a missing
// scene and a child that is not a Node.
void visitVisible(engine::Node* node, int depth, const std::function<void(engine::Node*, int)>& visit)
{
    if (!node || !node->isVisible())
        return;
    visit(node, depth);
    if (engine::Array* children = node->getChildren()) {
        for (unsigned i = 0; i < children->count(); ++i)
            visitVisible(dynamic_cast<engine::Node*>(children->objectAtIndex(i)), depth + 1, visit);
    }
}

} // namespace

std::string nodeClassName(const engine::Node* node)
{
    if (!node)
        return "";
    // typeid on the dereferenced pointer gives the object's actual class, not Node. The demangled
    // string is allocated with malloc, so it is released with free; if demangling fails, the raw
    // name is used.
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(*node).name();
    // Cuts through the last "::", so "engine::LabelTTF" becomes "LabelTTF".
    if (auto colons = name.rfind("::"); colons != std::string::npos)
        name.erase(0, colons + 2);
    return name;
}

std::vector<std::string> visibleNodeClasses()
{
    std::vector<std::string> names;
    visitVisible(queriedScene(), 0, [&](engine::Node* node, int) { names.push_back(nodeClassName(node)); });
    return names;
}

bool sceneHoldsVisible(const std::string& className)
{
    auto names = visibleNodeClasses();
    return std::find(names.begin(), names.end(), className) != names.end();
}

std::string describeRunningScene()
{
    std::string text;
    visitVisible(queriedScene(), 0, [&](engine::Node* node, int depth) {
        // The world box (content corners through every transform) says
        // where it really lands on the window.
        const engine::Size size = node->getContentSize();
        // Mirroring or a half turn can swap the two corners, so the line below sorts them with min
        // and max.
        engine::Point a = node->convertToWorldSpace(engine::Point(0, 0));
        engine::Point b = node->convertToWorldSpace(engine::Point(size.width, size.height));
        char line[320];
        // "%*s" with an empty string pads to the given width: a node at depth 3 is indented by six
        // spaces.
        std::snprintf(line, sizeof line, "%*s%s tag %d at (%.0f, %.0f) world (%.0f, %.0f)-(%.0f, %.0f)\n", depth * 2, "",
                      nodeClassName(node).c_str(), node->getTag(), node->getPosition().x, node->getPosition().y,
                      std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        text += line;
        // Texts show which words and verdicts a screen lists.
        if (auto* label = dynamic_cast<engine::LabelTTF*>(node); label && !label->getString().empty()) {
            // Takes off the newline just added, so the label's text ends up on its node's line.
            text.pop_back();
            text += " \"" + label->getString() + "\"\n";
        }
    });
    return text.empty() ? "(no scene)\n" : text;
}

std::string touchClaimants(int touchId)
{
    auto* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    engine::Touch* touch = dispatcher ? dispatcher->findTouch(touchId) : nullptr;
    if (!touch)
        return "";
    std::string names;
    for (engine::TouchHandler* handler : dispatcher->getTargetedHandlers()) {
        if (!handler->claims(touch))
            continue;
        // A touch delegate need not be a node, so the cast may give null; such a claimant is still
        // listed.
        auto* node = dynamic_cast<engine::Node*>(handler->getDelegate());
        names += (names.empty() ? "" : " ") + (node ? nodeClassName(node) : std::string("(not a node)"));
    }
    return names;
}

} // namespace app
