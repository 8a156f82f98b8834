/*
 * Checks what happens when an engine assert fails: it is reported once, the program goes on and
 * the offending call changes nothing. The parameterised test applies one misuse at a time to a
 * small node tree and then inspects the tree. The two plain tests swap the assert handler, and one
 * of them the log sink, then put the handler back before they look at what was collected.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Log.h"
#include "engine/scene/Node.h"
#include "support/engine_asserts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Each misuse of the tree: one assert, and the tree stays as it was.
struct MisuseCase {
    const char* name;
    // Gets a parent that already holds the child, and a stranger that is attached to nothing.
    std::function<void(Node* parent, Node* child, Node* stranger)> misuse;

    // GoogleTest finds this by argument lookup and prints the case by name instead of as raw
    // bytes.
    friend void PrintTo(const MisuseCase& c, std::ostream* os) { *os << c.name; }
};

class NodeMisuse : public ::testing::TestWithParam<MisuseCase> {
protected:
    AutoreleasePool m_pool;
};

TEST_P(NodeMisuse, AssertsOnceAndLeavesTheTreeAlone)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* stranger = Node::create();
    // The order 1 differs from the 5 that ReorderAStranger passes.
    parent->addChild(child, 1);
    {
        testsupport::ExpectedAsserts misuse;
        GetParam().misuse(parent, child, stranger);
        EXPECT_EQ(misuse.count(), 1);
    }
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(child->getZOrder(), 1);
    EXPECT_EQ(stranger->getParent(), nullptr);
    EXPECT_EQ(stranger->getChildrenCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Tree, NodeMisuse,
    ::testing::Values(
        MisuseCase{"AddNothing", [](Node* p, Node*, Node*) { p->addChild(nullptr); }},
        MisuseCase{"AddItself", [](Node* p, Node*, Node*) { p->addChild(p); }},
        MisuseCase{"AddAnotherParentsChild", [](Node*, Node* c, Node* s) { s->addChild(c); }},
        MisuseCase{"RemoveNothing", [](Node* p, Node*, Node*) { p->removeChild(nullptr); }},
        MisuseCase{"RemoveAStranger", [](Node* p, Node*, Node* s) { p->removeChild(s); }},
        MisuseCase{"RemoveAnotherParentsChild", [](Node*, Node* c, Node* s) { s->removeChild(c); }},
        MisuseCase{"ReorderAStranger", [](Node* p, Node*, Node* s) { p->reorderChild(s, 5); }},
        MisuseCase{"RunNoAction", [](Node* p, Node*, Node*) { p->runAction(nullptr); }}),
    [](const ::testing::TestParamInfo<MisuseCase>& testCase) { return std::string(testCase.param.name); });

TEST(EngineAssert, TheDefaultHandlerLogsTheMessageAndTheGuardRecovers)
{
    AutoreleasePool pool;
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    // A null handler selects the default one; the handler that was installed comes back and must
    // be kept for the restore.
    AssertHandler installed = setAssertHandler(nullptr);
    Node* node = Node::create();
    node->addChild(node);
    setAssertHandler(std::move(installed));
    // The sink writes into a local vector, so it has to be removed before the function returns.
    setLogSink(nullptr);
    EXPECT_EQ(node->getChildrenCount(), 0u);
    EXPECT_EQ(lines, std::vector<std::string>{"Node::addChild: a node cannot be its own child"});
}

TEST(EngineAssert, AHandlerGetsTheConditionAndTheMessageAndIsRestored)
{
    std::vector<std::string> seen;
    AssertHandler previous =
        setAssertHandler([&](const AssertFailure& f) { seen.push_back(std::string(f.condition) + " | " + f.message); });
    // The macro yields the value of its condition, so callers can branch on it; the handler
    // receives the condition as source text.
    bool held = ENGINE_ASSERT(1 + 1 == 3, "arithmetic");
    EXPECT_TRUE(ENGINE_ASSERT(true, "never reported"));
    // Restored before the checks because the temporary handler refers to the local vector.
    setAssertHandler(std::move(previous));
    EXPECT_FALSE(held);
    EXPECT_EQ(seen, std::vector<std::string>{"1 + 1 == 3 | arithmetic"});
}

} // namespace
