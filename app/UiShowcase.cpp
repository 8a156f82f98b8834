/*
 * Assembles one scene from widgets that small helpers build, each returning its piece without
 * placing it in the scene. createUiShowcase positions the pieces, mostly from the window size, and
 * adds them. The popup and its content are made only when the scene's delayed action fires, after
 * the rest is in place.
 */
#include "app/UiShowcase.h"

#include "engine/actions/CallFunction.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/MenuItemImage.h"
#include "ui/PopupWindow.h"
#include "ui/RadioMenu.h"
#include "ui/SimpleScrollView.h"
#include "ui/UiRollNum.h"

using namespace engine;

namespace app {

namespace {

const char* kCovers[] = {"cover_dongwushijie.jpg", "cover_dianyingdaren.jpg", "cover_chengyudaquan.jpg",
                         "cover_chihuozuiguangrong.jpg", "cover_tiyumi.jpg", "cover_damingxing.jpg",
                         "cover_woaixiaodongwu.jpg", "cover_zhishibaike.jpg"};

LabelTTF* caption(const char* text, float size, Point at, Color3B colour = Color3B::WHITE)
{
    LabelTTF* label = LabelTTF::create(text, "黑体", size);
    label->setPosition(at);
    label->setColor(colour);
    return label;
}

SimpleScrollView* coverShelf(Size view)
{
    Node* shelf = Node::create();
    // x is the left edge of the next cover and ends up as the shelf's width. Two covers 200 wide
    // after scaling give 20 + 220 + 220 = 460, with a margin of 20 at both ends.
    float x = 20;
    for (const char* cover : kCovers) {
        Sprite* sprite = Sprite::create(std::string("res/image/") + cover);
        // A picture that fails to load is skipped before x moves, so it leaves no gap.
        if (!sprite)
            continue;
        // Leaves 20 above and below: in a view 300 high, a picture 520 high is scaled by 260 / 520
        // = 0.5.
        float scale = (view.height - 40) / sprite->getContentSize().height;
        sprite->setScale(scale);
        sprite->setAnchorPoint(Point(0, 0.5f));
        sprite->setPosition(Point(x, view.height / 2));
        shelf->addChild(sprite);
        x += sprite->getContentSize().width * scale + 20;
    }
    shelf->setContentSize(Size(x, view.height));
    SimpleScrollView* scroll = SimpleScrollView::create(view, shelf);
    scroll->setDirection(SScrollViewDirectionHorizontal);
    scroll->reload();
    return scroll;
}

RadioMenu* roundLengths()
{
    std::vector<MenuItem*> items;
    for (const char* picture : {"img_time_90s.png", "img_time_180s.png", "img_time_300s.png"}) {
        std::string file = std::string("res/image/") + picture;
        MenuItemImage* item = MenuItemImage::create(file, "res/image/img_time_sel.png");
        // An item that could not be created is left out, so the menu may hold fewer than three
        // choices.
        if (item)
            items.push_back(item);
    }
    RadioMenu* menu = RadioMenu::createWithItems(items);
    if (menu)
        menu->alignItemsHorizontallyWithPadding(30);
    return menu;
}

Node* popupContent()
{
    LayerColor* panel = LayerColor::create(Color4B(250, 236, 200, 255), 520, 260);
    // Makes the panel's position refer to its anchor point; a layer is otherwise placed by its
    // lower-left corner.
    panel->ignoreAnchorPointForPosition(false);
    const Color3B brown{110, 70, 30};
    panel->addChild(caption("弹出窗口", 40, Point(260, 180), brown));
    panel->addChild(caption("点击外面关闭", 26, Point(260, 90), brown));
    return panel;
}

} // namespace

Scene* createUiShowcase()
{
    Scene* scene = Scene::create();
    Size win = Director::getInstance()->getWinSize();
    scene->addChild(LayerColor::create(Color4B(40, 90, 140, 255)));
    scene->addChild(caption("题卡滚动", 28, Point(110, win.height - 40)));

    SimpleScrollView* shelf = coverShelf(Size(win.width - 80, 300));
    shelf->setAnchorPoint(Point(0, 0));
    // The shelf is 300 high, so its top lies 70 below the window's top edge, under the caption
    // centred around 40.
    shelf->setPosition(Point(40, win.height - 370));
    scene->addChild(shelf);

    if (RadioMenu* menu = roundLengths()) {
        menu->setPosition(Point(win.width / 2 - 150, 150));
        scene->addChild(menu);
    }

    UiRollNum* pills = UiRollNum::create();
    pills->setPosition(Point(win.width - 260, 130));
    scene->addChild(pills);
    pills->setNumber(1234);
    scene->addChild(caption("药丸", 28, Point(win.width - 300, 200)));

    // The popup opens once the counter has rolled for a while.
    scene->runAction(Sequence::createWithTwoActions(DelayTime::create(1.0f), CallFunction::create([scene] {
        // Order 10 draws the popup above the other widgets, which are added without an order of
        // their own.
        scene->addChild(PopupWindow::create(popupContent()), 10);
    })));
    return scene;
}

} // namespace app
