/*
 * Builds a centred prompt box that states a price and the player's pill balance, and reports the
 * player's answer as an event. Both texts are formatted once, while the layer is built, so a later
 * change of balance does not reach them by itself. A tap goes from a menu item to onClick, which
 * turns the item's tag into Close or Confirm and passes it to the event function; no pills are
 * spent here. showIn and showOut scale the box, not the layer.
 */
#include "screens/popups/CardUnlockLayer.h"

#include "game/Player.h"
#include "ui/CallLambda.h"
#include "framework/QMFunctions.h"

#include "engine/actions/Eases.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/Director.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

namespace {
constexpr int kCloseTag = 1;
constexpr int kConfirmTag = 2;
} // namespace

CardUnlockLayer* CardUnlockLayer::create(int price)
{
    // The new object starts with one reference. A failed build gives it back through release,
    // while a successful one leaves it to the autorelease pool, so a caller that wants to keep the
    // layer must add it to a parent or retain it.
    auto* layer = new CardUnlockLayer();
    if (!layer->initWithPrice(price)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CardUnlockLayer::initWithPrice(int price)
{
    if (!Layer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    m_box = Scale9Sprite::create("res/image/card_lock_prompt_bg.png");
    if (!m_box)
        return false;
    m_box->setPreferredSize(Size(800, 400));
    m_box->setPosition(Point(win.width / 2, win.height / 2));
    addChild(m_box);

    // The texts name the real price and balance: a fixed figure would tell
    // the player something untrue.
    m_priceLabel = LabelTTF::create(QMStringFromFormat("解锁此题卡需要%d个药丸", price), "Arial", 48);
    m_priceLabel->setPosition(Point(350, 300));
    m_box->addChild(m_priceLabel);
    m_balanceLabel = LabelTTF::create(QMStringFromFormat("你目前有%d个药丸子", Player::shared()->getPills()), "Arial", 48);
    m_balanceLabel->setPosition(Point(350, 200));
    m_box->addChild(m_balanceLabel);

    SEL_MenuHandler handler = menu_selector(CardUnlockLayer::onClick);
    MenuItemImage* close = MenuItemImage::create("res/image/btn_close_nor.png", "res/image/btn_close_sel.png", this, handler);
    MenuItemImage* confirm = MenuItemImage::create("res/image/img_rect_white.png", "res/image/img_rect_red.png", this, handler);
    Menu* menu = Menu::create();
    // Puts the menu's origin on the box's, so the item positions below count in box coordinates:
    // (760, 360) lies 40 short of the right and top edges of the 800 by 400 box.
    menu->setPosition(Point::ZERO);
    if (close) {
        close->setTag(kCloseTag);
        close->setPosition(Point(760, 360));
        menu->addChild(close);
    }
    if (confirm) {
        confirm->setTag(kConfirmTag);
        confirm->setPosition(Point(400, 100));
        menu->addChild(confirm);
    }
    m_box->addChild(menu);
    return true;
}

void CardUnlockLayer::onClick(Ref* sender)
{
    auto* item = dynamic_cast<MenuItem*>(sender);
    if (!item || !m_eventFunction)
        return;
    if (item->getTag() == kCloseTag)
        m_eventFunction(this, Close);
    else if (item->getTag() == kConfirmTag)
        m_eventFunction(this, Confirm);
}

void CardUnlockLayer::showIn(std::function<void()> completion)
{
    setVisible(true);
    m_box->setScale(0);
    m_box->runAction(Sequence::create(EaseElasticInOut::create(ScaleTo::create(0.3f, 1)),
                                      CallLambda::create(std::move(completion))));
}

// The layer hides only after the 0.3 second shrink and before the completion runs, so a completion
// that shows the layer again is not undone.
void CardUnlockLayer::showOut(std::function<void()> completion)
{
    m_box->runAction(Sequence::create(EaseElasticInOut::create(ScaleTo::create(0.3f, 0)),
                                      CallLambda::create([this, completion = std::move(completion)] {
                                          setVisible(false);
                                          if (completion)
                                              completion();
                                      })));
}
