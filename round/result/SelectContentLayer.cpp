/*
 * Shows a panel over a dimmed screen with one button for the picture and one for the video, and
 * reports the choice. init builds the nodes and grows the panel; each way out then goes through
 * shrinkThen, which plays the closing animation and runs the caller's last step when it ends.
 * m_choosing is the shared latch: the handlers test it first, shrinkThen sets it and nothing here
 * clears it, so only the first answer counts.
 */
#include "round/result/SelectContentLayer.h"

#include "round/result/SelectContentLayerDelegate.h"

#include "ui/CallLambda.h"

#include "engine/actions/Actions.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"

using namespace engine;

SelectContentLayer* SelectContentLayer::create()
{
    auto* layer = new SelectContentLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SelectContentLayer::init()
{
    if (!Layer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    // An alpha of 100 out of 255 darkens the scene by about 39 percent and leaves it visible.
    m_dim = LayerColor::create(Color4B(0, 0, 0, 100), win.width, win.height);
    addChild(m_dim, 150);
    m_panel = Sprite::create("res/image/share_type_bg.png");
    if (!m_panel)
        return false;
    m_panel->setPosition(Point(win.width / 2, win.height / 2));
    m_panel->setScale(0.1f);
    m_panel->runAction(ScaleTo::create(0.2f, 1));
    m_dim->addChild(m_panel);
    // The content size does not include the scale, so the children can be laid out in full-size
    // coordinates while the panel is still at 0.1.
    Size p = m_panel->getContentSize();

    // A picture that fails to load is left out, and the rest of the panel is still built.
    auto place = [this](const char* file, Point at) {
        if (Sprite* sprite = Sprite::create(file)) {
            sprite->setPosition(at);
            m_panel->addChild(sprite);
        }
    };
    // The two columns mirror each other about the middle: for a panel 600 wide they stand at 150
    // and 450, both 150 from the centre at 300.
    place("res/image/no_video_boy.png", Point(p.width / 3 - 50, p.height / 2 + 55));
    place("res/image/video_girl.png", Point(2 * p.width / 3 + 50, p.height / 2 + 55));
    place("res/image/share_left_world.png", Point(p.width / 3 - 50, p.height / 2 - 130));
    place("res/image/share_right_world.png", Point(2 * p.width / 3 + 50, p.height / 2 - 130));

    Menu* menu = Menu::create();
    if (MenuItemImage* picture = MenuItemImage::create("res/image/no_video_button_normal.png",
                                                       "res/image/no_video_button_select.png", this,
                                                       menu_selector(SelectContentLayer::onShareImage)))
        menu->addChild(picture);
    if (MenuItemImage* video = MenuItemImage::create("res/image/video_button_normal.png",
                                                     "res/image/video_button_select.png", this,
                                                     menu_selector(SelectContentLayer::onShareVideo)))
        menu->addChild(video);
    menu->alignItemsHorizontallyWithPadding(10);
    menu->setPosition(Point(p.width / 2, p.height / 2 - 70));
    m_panel->addChild(menu, 1);

    if (MenuItemImage* close = MenuItemImage::create("res/image/btn_close_nor.png", "res/image/btn_close_sel.png",
                                                     this, menu_selector(SelectContentLayer::callBackClose))) {
        Menu* closeMenu = Menu::create(close, nullptr);
        closeMenu->setPosition(Point(p.width - 40, p.height - 40));
        m_panel->addChild(closeMenu, 10);
    }
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(-128);
    setTouchEnabled(true);
    return true;
}

// Callers check m_choosing before calling. The latch is set at once, not when the animation ends,
// so a second tap within the 0.2 seconds cannot replace the pending step. Stopping the running
// actions also ends an unfinished opening growth.
void SelectContentLayer::shrinkThen(float scale, std::function<void()> then)
{
    m_choosing = true;
    m_panel->stopAllActions();
    m_panel->runAction(Sequence::create(ScaleTo::create(0.2f, scale), CallLambda::create(std::move(then)), nullptr));
}

void SelectContentLayer::onShareImage(Ref*)
{
    if (m_choosing)
        return;
    shrinkThen(0.3f, [this] {
        // Holds the layer while the delegate runs, since the removal after it still needs the
        // object.
        RefPtr<SelectContentLayer> keep(this);
        if (m_delegate)
            m_delegate->onContentLayerShareImage();
        removeFromParentAndCleanup(true);
    });
}

void SelectContentLayer::onShareVideo(Ref*)
{
    if (m_choosing)
        return;
    // The chooser stays; its owner removes it.
    shrinkThen(0.3f, [this] {
        // The delegate is read when the shrink ends, so one set or cleared in the meantime is
        // respected. Until the layer is removed, it goes on claiming touches.
        if (m_delegate)
            m_delegate->onContentLayerShareVideo();
    });
}

void SelectContentLayer::callBackClose(Ref*)
{
    if (m_choosing)
        return;
    shrinkThen(0, [this] { removeFromParentAndCleanup(true); });
}

bool SelectContentLayer::touchBegan(Touch* touch)
{
    if (m_choosing)
        return true;
    // The panel's box is measured in its parent's space, so the touch has to be converted to the
    // same space.
    Point at = m_panel->getParent()->convertToNodeSpace(touch->getLocation());
    if (m_panel->boundingBox().containsPoint(at))
        return true;
    shrinkThen(0, [this] {
        RefPtr<SelectContentLayer> keep(this);
        if (m_delegate)
            m_delegate->onCloseSelectChannel();
        removeFromParentAndCleanup(true);
    });
    return true;
}
