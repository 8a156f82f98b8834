/*
 * Builds a dimmed, full-window prompt with a stretched box, fills the box with one of two texts
 * and its buttons, and animates it in and out. Entering the scene calls showIn, which rebuilds the
 * text and the row, so the choice of text takes effect at the next showIn. A pressed button is
 * recognised by its tag, calls the matching target if one is set, and then closes the prompt.
 */
#include "screens/popups/UnlockCardPrompt.h"

#include "ui/CallLambda.h"

#include "engine/actions/Eases.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/Director.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

UnlockCardPrompt* UnlockCardPrompt::create() { return createAutoreleased<UnlockCardPrompt>(); }

bool UnlockCardPrompt::init()
{
    Size win = Director::getInstance()->getWinSize();
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 128), win.width, win.height))
        return false;
    setTag(kTag);
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(-128);
    setTouchEnabled(true);
    m_box = Scale9Sprite::create("res/image/card_lock_prompt_bg.png", Rect(0, 0, 123, 90), Rect(20, 20, 20, 20));
    // Without the box there is nothing to hold text or buttons, so creation fails here; later
    // methods use m_box unchecked.
    if (!m_box)
        return false;
    m_box->setContentSize(Size(630, 310));
    m_box->setPosition(Point(win.width / 2, win.height / 2));
    addChild(m_box);
    return true;
}

void UnlockCardPrompt::onEnter()
{
    LayerColor::onEnter();
    showIn(nullptr);
}

bool UnlockCardPrompt::touchBegan(Touch*) { return true; }

void UnlockCardPrompt::showIn(std::function<void()> completion)
{
    // Shown again (the creator's call after the one on entry): one text, one row.
    if (m_label)
        m_label->removeFromParent();
    if (m_buttonRow)
        m_buttonRow->removeFromParent();
    // Text and buttons are placed in the box's own coordinates: in a box 310 high, the text grows
    // upwards from 175 and the row sits at 75.
    const Size box = m_box->getContentSize();
    const char* text = m_showsShareText ? "30个词完全不够？\n快去分享试玩视频，解锁所有题目吧！"
                                        : "干得好！\n你已经成功解锁了该题卡。";
    m_label = LabelTTF::create(text, "Arial", 34, Size::ZERO, TextHAlignment::Center, TextVAlignment::Bottom);
    m_label->setFontFillColor(Color3B(255, 255, 0));
    m_label->setAnchorPoint(Point(0.5f, 0));
    m_label->setPosition(Point(box.width / 2, 175));
    m_box->addChild(m_label);

    // Without buttons the prompt could never be closed by the player.
    m_buttonRow = Menu::create();
    auto add = [this](UnlockCardPromptButtonType type) {
        // A button whose pictures can't be loaded is left out of the row.
        if (MenuItemImage* item = getButton(type))
            m_buttonRow->addChild(item);
    };
    if (m_showsShareText) {
        add(kUnlockPromptNo);
        add(kUnlockPromptYes);
    } else {
        add(kUnlockPromptOk);
    }
    // The row has the same priority as the layer, which claims every touch it is offered; a row
    // asked after the layer would get none.
    m_buttonRow->setTouchPriority(-128);
    m_buttonRow->alignItemsHorizontallyWithPadding(10);
    m_buttonRow->setPosition(Point(box.width / 2, 75));
    m_box->addChild(m_buttonRow);

    m_box->setScale(0);
    // Stops the animation of an earlier showIn, so that two scalings don't run on the box
    // together; the completion of the stopped one is not called.
    m_box->stopAllActions();
    m_box->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.3f, 1)),
                                      CallLambda::create(std::move(completion))));
}

// Only shrinks the box. Taking the prompt off its parent is left to the completion, as
// onButtonDown does.
void UnlockCardPrompt::showOut(std::function<void()> completion)
{
    m_box->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.3f, 0)),
                                      CallLambda::create(std::move(completion))));
}

// Makes a new item at each call; a type other than no or yes gets the ok pictures. The tag carries
// the type to onButtonDown.
MenuItemImage* UnlockCardPrompt::getButton(UnlockCardPromptButtonType type)
{
    const char* normal = "res/image/ok_normal.png";
    const char* highlighted = "res/image/ok_highlighted.png";
    if (type == kUnlockPromptNo) {
        normal = "res/image/not_normal.png";
        highlighted = "res/image/not_highlighted.png";
    } else if (type == kUnlockPromptYes) {
        normal = "res/image/yes_normal.png";
        highlighted = "res/image/yes_highlighted.png";
    }
    MenuItemImage* item = MenuItemImage::create(normal, highlighted, this, menu_selector(UnlockCardPrompt::onButtonDown));
    if (item)
        item->setTag(type);
    return item;
}

void UnlockCardPrompt::onButtonDown(Ref* sender)
{
    auto* node = dynamic_cast<Node*>(sender);
    if (!node)
        return;
    // No goes to the close target; yes and ok both go to the confirm target. With no target or
    // selector set, the prompt just closes.
    if (node->getTag() == kUnlockPromptNo) {
        if (m_closeTarget && m_closeSelector)
            (m_closeTarget->*m_closeSelector)();
    } else if (m_confirmTarget && m_confirmSelector) {
        (m_confirmTarget->*m_confirmSelector)();
    }
    RefPtr<UnlockCardPrompt> keep(this);
    showOut([this] { removeFromParent(); });
}
