/*
 * Tests the reader that builds a node tree from a JSON file and ties it to an owner layer. The
 * fixture writes the files to a temporary folder on the search path, and the reader gets just
 * their names. OwnerLayer answers for selectors and members by name and records what it is told,
 * while a plain QMLayer shows what happens with the default answers. A faulty file has to give
 * null and leave the owner untold, so a caller never holds part of a tree.
 */
#include "ui_support.h"

#include "ui/QMLayer.h"

#include "engine/base/Array.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"

#include <fstream>
#include <map>
#include <vector>

using namespace engine;

namespace {

// An owner that answers for its own selectors and members.
class OwnerLayer : public QMLayer {
public:
    ENGINE_CREATE_FUNC(OwnerLayer)

    SEL_MenuHandler onResolveMenuItemSelector(Ref* target, const char* name) override
    {
        // Answers for one name, and only when the layer itself is the target; anything else goes
        // to the base class. The test relies on that for "noSuchSelector", which has to stay
        // unresolved.
        if (target == this && std::string(name) == "onItem")
            return menu_selector(OwnerLayer::onItem);
        return QMLayer::onResolveMenuItemSelector(target, name);
    }
    Control::Handler onResolveControlSelector(Ref* target, const char* name) override
    {
        // The cast turns a member of OwnerLayer into the general handler type, and such a pointer
        // may be called only on an OwnerLayer. The check that target is this layer keeps to that.
        if (target == this && std::string(name) == "onButton")
            return static_cast<Control::Handler>(&OwnerLayer::onButton);
        return QMLayer::onResolveControlSelector(target, name);
    }
    bool onAssignMember(Ref* target, const char* name, Node* node) override
    {
        // Returning false refuses the member. The name "stranger" is turned down on purpose, to
        // show that the node is built all the same.
        if (target != this || std::string(name) == "stranger")
            return false;
        members[name] = node;
        return true;
    }
    void onNodeLoaded(Node* node, NodeLoader*) override { loaded.push_back(node); }

    void onItem(Ref* sender) { calls.push_back(sender); }
    void onButton(Ref* sender, Control::EventType) { calls.push_back(sender); }

    // These hold plain pointers and keep nothing alive, so an entry is good only as long as its
    // node is.
    std::map<std::string, Node*> members;
    std::vector<Node*> loaded;
    std::vector<Ref*> calls;
};

// A layer of every node kind.
const char* kEveryKind = R"({
  "uiFormat": 1,
  "root": {"kind": "Layer", "size": ["50%", "25%"], "tag": 7, "children": [
    {"kind": "LayerColor", "color": [10, 20, 30], "opacity": 200, "size": ["100%", 40], "member": "veil"},
    {"kind": "Node", "position": ["50%", "50%"], "scale": [2, 3], "rotation": 30, "member": "pivot"},
    {"kind": "Sprite", "file": "dot.png", "anchor": [0, 1], "position": [10, 20], "flipX": true,
     "visible": false, "zOrder": -1, "tag": 3, "member": "dot"},
    {"kind": "LabelTTF", "text": "你好", "font": "黑体", "fontSize": 30, "hAlign": "left", "member": "title"},
    {"kind": "Menu", "member": "menu", "children": [
      {"kind": "MenuItemImage", "normal": "dot.png", "selected": "dot.png", "selector": "onItem", "member": "item"},
      {"kind": "MenuItemImage", "normal": "dot.png", "selector": "noSuchSelector", "member": "lost"}
    ]},
    {"kind": "ControlButton", "background": "dot.png", "title": "ok", "selector": "onButton", "member": "button"},
    {"kind": "ParticleSystem", "autoRemoveOnFinish": true, "member": "burst", "position": [5, 6], "particle": {
      "maxParticles": 12, "duration": 0.5, "particleLifespan": 1, "textureFileName": "dot.png",
      "blendFuncSource": 770, "blendFuncDestination": 1}},
    {"kind": "Node", "member": "stranger"}
  ]}
})";

class UIFileTest : public uitest::UiGLTest {
protected:
    void SetUp() override
    {
        UiGLTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, not this one, so it has to be
        // asked for before going on.
        if (HasFatalFailure())
            return;
        m_dir = uitest::tempDir("files");
        std::vector<unsigned char> pixels(8 * 8 * 4, 255);
        RefPtr<Image> dot(Image::createWithRawData(pixels.data(), 8, 8, false));
        ASSERT_TRUE(dot && dot->saveToFile(m_dir + "dot.png"));
        FileUtils::getInstance()->addSearchPath(m_dir);
        // A root's percentages are taken from this size when the caller passes none: 50% of 1136
        // is 568 and 25% of 640 is 160.
        director()->setDesignResolutionSize(1136, 640);
    }
    void TearDown() override
    {
        // The search path sits in a shared singleton and would otherwise outlast this test.
        FileUtils::getInstance()->reset();
        UiGLTest::TearDown();
    }
    std::string write(const std::string& name, const std::string& text)
    {
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // anyone reads it. The caller gets the bare name, which the reader must find through the
        // search path.
        std::ofstream(m_dir + name) << text;
        return name;
    }

    std::string m_dir;
};

TEST_F(UIFileTest, LayerOfEveryKindResolvesThroughItsOwner)
{
    RefPtr<OwnerLayer> owner(OwnerLayer::create());
    Layer* layer = owner->readLayerFromUIFile(write("every.json", kEveryKind), Size(400, 200));
    ASSERT_NE(layer, nullptr);
    // The root asks for 50% by 25% of the 400 x 200 passed in.
    EXPECT_EQ(layer->getContentSize(), Size(200, 50));
    EXPECT_EQ(layer->getTag(), 7);
    EXPECT_EQ(owner->loaded, std::vector<Node*>{layer}) << "told once, of the root";

    // For a name that was never assigned, operator[] gives a null pointer, and the cast gives null
    // for a node of another kind. The assertion below therefore catches both faults.
    auto* veil = dynamic_cast<LayerColor*>(owner->members["veil"]);
    ASSERT_NE(veil, nullptr);
    // A size can mix units: 100% of the parent's width, which is 200 and not the 400 passed to the
    // reader, and 40 points.
    EXPECT_EQ(veil->getContentSize(), Size(200, 40));
    EXPECT_EQ(veil->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(veil->getOpacity(), 200);

    Node* pivot = owner->members["pivot"];
    ASSERT_NE(pivot, nullptr);
    // Half of the parent's 200 x 50.
    EXPECT_EQ(pivot->getPosition(), Point(100, 25));
    EXPECT_EQ(pivot->getScaleX(), 2);
    EXPECT_EQ(pivot->getScaleY(), 3);
    EXPECT_EQ(pivot->getRotation(), 30);

    auto* dot = dynamic_cast<Sprite*>(owner->members["dot"]);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->getContentSize(), Size(8, 8));
    EXPECT_EQ(dot->getAnchorPoint(), Point(0, 1));
    EXPECT_EQ(dot->getPosition(), Point(10, 20));
    EXPECT_TRUE(dot->isFlipX());
    EXPECT_FALSE(dot->isVisible());
    EXPECT_EQ(dot->getZOrder(), -1);
    EXPECT_EQ(layer->getChildByTag(3), dot);

    auto* title = dynamic_cast<LabelTTF*>(owner->members["title"]);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "你好");
    EXPECT_EQ(title->getFontSize(), 30);

    auto* menu = dynamic_cast<Menu*>(owner->members["menu"]);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getPosition(), Point::ZERO);
    auto* item = dynamic_cast<MenuItemImage*>(owner->members["item"]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getParent(), menu);
    item->activate();
    // An unresolved selector leaves its item without one.
    ASSERT_NE(owner->members["lost"], nullptr);
    static_cast<MenuItem*>(owner->members["lost"])->activate();

    auto* button = dynamic_cast<ControlButton*>(owner->members["button"]);
    ASSERT_NE(button, nullptr);
    button->sendActionsForControlEvents(Control::TouchUpInside);
    // Three controls were fired but two calls are expected, in the order of firing, because the
    // item with the unresolved selector adds none.
    EXPECT_EQ(owner->calls, (std::vector<Ref*>{item, button}));

    auto* burst = dynamic_cast<ParticleSystemQuad*>(owner->members["burst"]);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getTotalParticles(), 12u);
    EXPECT_EQ(burst->getDuration(), 0.5f);
    // The file gives the blend factors as OpenGL numbers: 770 is source alpha and 1 is one, which
    // together make the additive blend.
    EXPECT_EQ(burst->getBlendFunc(), BlendFunc::ADDITIVE);
    EXPECT_EQ(burst->getPosition(), Point(5, 6));

    // A member the owner refuses is still built.
    EXPECT_EQ(owner->members.count("stranger"), 0u);
    // The refused node is among these eight. The two items are not, since they are children of the
    // menu.
    EXPECT_EQ(layer->getChildrenCount(), 8u);
}

TEST_F(UIFileTest, PlainLayerOwnerResolvesNothingAndTakesEveryMember)
{
    RefPtr<QMLayer> owner(QMLayer::create());
    std::string file = write("every.json", kEveryKind);
    Layer* layer = owner->readLayerFromUIFile(file);
    ASSERT_NE(layer, nullptr);
    // Percentages of the design resolution.
    EXPECT_EQ(layer->getContentSize(), Size(568, 160));
    EXPECT_EQ(owner->readSpriteFromUIFile(file), nullptr) << "the root is no sprite";

    // A plain owner gives the test no list of members, so the menu is looked up among the layer's
    // children by its type.
    Menu* menu = nullptr;
    for (Ref* child : *layer->getChildren())
        if (auto* found = dynamic_cast<Menu*>(child))
            menu = found;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildrenCount(), 2u);
    // Bound to nothing, so pressing it is harmless.
    auto* item = dynamic_cast<MenuItem*>(menu->getChildren()->objectAtIndex(0));
    ASSERT_NE(item, nullptr);
    item->activate();

    Sprite* sprite = owner->readSpriteFromUIFile(write("sprite.json", R"({"uiFormat": 1, "root":
        {"kind": "Sprite", "file": "dot.png", "scale": 2, "children": [{"kind": "Sprite", "file": "dot.png"}]}})"));
    ASSERT_NE(sprite, nullptr);
    // The scale is a single number here and sets both axes, where the larger file gives a pair.
    EXPECT_EQ(sprite->getScale(), 2);
    EXPECT_EQ(sprite->getChildrenCount(), 1u);
    EXPECT_EQ(owner->readLayerFromUIFile("sprite.json"), nullptr) << "the root is no layer";
}

TEST_F(UIFileTest, FaultyFilesGiveNoNode)
{
    // Each text has one fault. In "missing picture" a good node with a member name comes before
    // the sprite that fails, which shows that members must be held back until the whole tree has
    // been built.
    struct Case {
        const char* name;
        std::string text;
    } const cases[] = {
        {"not JSON", "{\"uiFormat\": 1, "},
        {"another format", R"({"uiFormat": 2, "root": {"kind": "Layer"}})"},
        {"no root", R"({"uiFormat": 1})"},
        {"unknown kind", R"({"uiFormat": 1, "root": {"kind": "Layer", "children": [{"kind": "Button"}]}})"},
        {"wrong type", R"({"uiFormat": 1, "root": {"kind": "Layer", "position": "middle"}})"},
        {"bad percent", R"({"uiFormat": 1, "root": {"kind": "Layer", "size": ["half", 10]}})"},
        {"colour out of range", R"({"uiFormat": 1, "root": {"kind": "LayerColor", "color": [300, 0, 0]}})"},
        {"menu takes items only",
         R"({"uiFormat": 1, "root": {"kind": "Menu", "children": [{"kind": "Sprite", "file": "dot.png"}]}})"},
        {"missing picture", R"({"uiFormat": 1, "root": {"kind": "Layer", "children": [
            {"kind": "Node", "member": "early"}, {"kind": "Sprite", "file": "nowhere.png"}]}})"},
        {"item without picture", R"({"uiFormat": 1, "root": {"kind": "Menu", "children": [
            {"kind": "MenuItemImage"}]}})"},
        {"particle without values", R"({"uiFormat": 1, "root": {"kind": "Layer", "children": [
            {"kind": "ParticleSystem"}]}})"},
        {"children not a list", R"({"uiFormat": 1, "root": {"kind": "Layer", "children": {"kind": "Node"}}})"},
    };
    // One owner serves the whole list, so a member or a load report that slips through is not
    // wiped away before the next check.
    RefPtr<OwnerLayer> owner(OwnerLayer::create());
    for (const Case& c : cases) {
        // The same file is written again for each case. Opening it truncates it, so nothing of a
        // longer text is left behind a shorter one.
        EXPECT_EQ(owner->readLayerFromUIFile(write("faulty.json", c.text)), nullptr) << c.name;
        EXPECT_TRUE(owner->members.empty()) << c.name << ": no member of a graph that was not made";
        EXPECT_TRUE(owner->loaded.empty()) << c.name;
    }
    EXPECT_EQ(owner->readLayerFromUIFile("absent.json"), nullptr);

    // Nesting deeper than the reader goes is refused, not a crash.
    std::string deep = R"({"kind": "Node"})";
    // Each round wraps the text in one more Node, which puts 201 of them inside each other under
    // the layer. The reader has to give up at a limit of its own before its recursion can use up
    // the stack.
    for (int i = 0; i < 200; ++i)
        deep = R"({"kind": "Node", "children": [)" + deep + "]}";
    EXPECT_EQ(owner->readLayerFromUIFile(write("deep.json", R"({"uiFormat": 1, "root": {"kind": "Layer", "children": [)" + deep + "]}}")), nullptr);
}

} // namespace
