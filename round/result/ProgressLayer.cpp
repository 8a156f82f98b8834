/*
 * Builds the upload popup hidden and lets it open itself when it enters the scene. init leaves the
 * dimmer transparent and the panel invisible; onEnter then calls showIn, which fades one and
 * scales up the other. While it is open, setPercentage feeds the bar and the number together. The
 * close button runs showOut first and tells the delegate once the panel has shrunk away, so the
 * owner can remove the popup in that callback.
 */
#include "round/result/ProgressLayer.h"

#include "round/result/ProgressLayerDelegate.h"

#include "ui/CallLambda.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

ProgressLayer* ProgressLayer::create()
{
    auto* layer = new ProgressLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ProgressLayer::init()
{
    if (!Layer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    m_dim = LayerColor::create(Color4B(0, 0, 0, 100));
    // The alpha of 100 is reached by the fade in showIn, so the dimmer starts clear.
    m_dim->setOpacity(0);
    addChild(m_dim);

    m_panel = Scale9Sprite::create("res/image/img_custom_entrance_bg.png");
    // The panel is the one picture init insists on, as showIn and showOut use it without a test.
    if (!m_panel)
        return false;
    m_panel->setPreferredSize(Size(870, 246));
    m_panel->setPosition(Point(win.width / 2, win.height / 2));
    m_panel->setVisible(false);
    addChild(m_panel);
    Size panel = m_panel->getContentSize();

    if (MenuItemImage* close = MenuItemImage::create("res/image/btn_close_brown.png", "res/image/btn_close_brown.png",
                                                     this, menu_selector(ProgressLayer::onBtnClose))) {
        Size button = close->getContentSize();
        Menu* menu = Menu::create(close, nullptr);
        menu->setPosition(Point(panel.width - button.width - 5, panel.height - button.height / 2 - 25));
        m_panel->addChild(menu);
    }
    Sprite* title = Sprite::create("res/image/uploading_title.png");
    Point titleAt(panel.width / 2 - 30, panel.height / 2);
    if (title) {
        titleAt = Point(panel.width / 2 - 30, panel.height - title->getContentSize().height / 2 - 35);
        title->setPosition(titleAt);
        m_panel->addChild(title);
    }
    // Three digits reserve the widest label: 3 * 34 = 102, so the percent sign lands 117 to the
    // right of the label's start. The left anchor keeps shorter numbers starting at the same
    // place.
    m_label = LabelAtlas::create("100", "res/image/progress_nums.png", 34, 47, '0');
    if (m_label) {
        m_label->setAnchorPoint(Point(0, 0.5f));
        m_label->setPosition(titleAt + Point(title ? title->getContentSize().width / 2 : 0, 0));
        m_panel->addChild(m_label);
        if (Sprite* percent = Sprite::create("res/image/percentage.png")) {
            percent->setPosition(m_label->getPosition() + Point(m_label->getContentSize().width + 15, 0));
            m_panel->addChild(percent);
        }
    }
    m_barBackground = Sprite::create("res/image/loading_bg.png");
    if (m_barBackground) {
        m_barBackground->setPosition(Point(panel.width / 2, panel.height / 2 - 30));
        m_panel->addChild(m_barBackground);
        if (Sprite* fill = Sprite::create("res/image/loading_bar.png")) {
            m_bar = ProgressTimer::create(fill);
            m_bar->setType(ProgressTimer::Type::Bar);
            // Midpoint 0 with a change rate in x only makes the bar grow from its left edge at
            // full height.
            m_bar->setMidpoint(Point(0, 0));
            m_bar->setBarChangeRate(Point(1, 0));
            m_bar->setPercentage(50);
            Size size = m_barBackground->getContentSize();
            m_bar->setPosition(Point(size.width / 2, size.height / 2));
            m_barBackground->addChild(m_bar);
        }
    }
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(-128);
    setTouchEnabled(true);
    return true;
}

void ProgressLayer::onEnter()
{
    Layer::onEnter();
    showIn([] {});
}

void ProgressLayer::showIn(std::function<void()> completion)
{
    m_panel->setVisible(true);
    m_panel->setScale(0.1f);
    m_dim->runAction(FadeTo::create(0.2f, 100));
    m_panel->runAction(Sequence::create(ScaleTo::create(0.3f, 1), CallLambda::create(std::move(completion)), nullptr));
}

void ProgressLayer::setPercentage(int percent)
{
    // Either part may be missing when its picture did not load; the other still follows.
    if (m_bar)
        m_bar->setPercentage(static_cast<float>(percent));
    if (m_label)
        m_label->setString(std::to_string(percent));
}

void ProgressLayer::showOut(std::function<void()> completion)
{
    m_dim->runAction(FadeTo::create(0.2f, 0));
    // Stops an unfinished opening, whose completion then does not run, before the panel shrinks.
    m_panel->stopAllActions();
    m_panel->runAction(Sequence::create(ScaleTo::create(0.3f, 0), CallLambda::create(std::move(completion)), nullptr));
}

void ProgressLayer::onBtnClose(Ref*)
{
    // The delegate is read after the 0.3 s animation, so one cleared in the meantime is not
    // called.
    showOut([this] {
        if (m_delegate)
            m_delegate->progressLayerCancel();
    });
}
