/*
 * Shows a download failure notice with two choices and passes the chosen one to the listener. init
 * builds the box, text and menu under one content node, so that showIn and showOut can scale them
 * together while the veil fades separately. A tap goes from the menu to onClick, which turns the
 * item's tag into an event; closing the popup is left to whoever receives it.
 */
#include "screens/popups/PackUpdateErrorLayer.h"

#include "ui/CallLambda.h"
#include "ui/PopupSlide.h"

#include "engine/actions/Eases.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

PackUpdateErrorLayer* PackUpdateErrorLayer::create() { return createAutoreleased<PackUpdateErrorLayer>(); }

bool PackUpdateErrorLayer::init()
{
    if (!Layer::init())
        return false;
    PopupFrame frame = addPopupFrame(this);
    m_dim = frame.veil;
    m_content = frame.content;

    Scale9Sprite* box = Scale9Sprite::create(Rect(20, 20, 20, 20), "res/image/card_lock_prompt_bg.png");
    if (!box)
        return false;
    box->setPreferredSize(Size(650, 230));
    m_content->addChild(box);
    LabelTTF* text = LabelTTF::create("服务器泡妞去了，下载失败。", "Arial", 40, Size(650, 200), TextHAlignment::Center);
    text->setColor(Color3B(255, 255, 0));
    text->setPosition(Point(0, -15));
    m_content->addChild(text);

    const SEL_MenuHandler handler = menu_selector(PackUpdateErrorLayer::onClick);
    m_menu = Menu::create();
    // With the menu at the content's origin, the item positions below are content coordinates: the
    // buttons sit 150 to either side of the middle.
    m_menu->setPosition(Point::ZERO);
    struct Item {
        const char* normal;
        const char* selected;
        int tag;
        float x;
    };
    for (const Item& spec : {Item{"res/image/btn_retry_later_nor.png", "res/image/btn_retry_later_sel.png", kRetryLaterTag, -150},
                             Item{"res/image/btn_retry_nor.png", "res/image/btn_retry_sel.png", kRetryTag, 150}}) {
        // An item whose pictures can't be loaded is left out, and the popup still opens with the
        // other one.
        if (MenuItemImage* item = MenuItemImage::create(spec.normal, spec.selected, this, handler)) {
            item->setTag(spec.tag);
            item->setPosition(Point(spec.x, -50));
            m_menu->addChild(item);
        }
    }
    m_content->addChild(m_menu);
    return true;
}

void PackUpdateErrorLayer::onClick(Ref* sender)
{
    auto* item = dynamic_cast<MenuItem*>(sender);
    if (!item || !m_eventFunction)
        return;
    if (item->getTag() == kRetryLaterTag)
        m_eventFunction(this, RetryLater);
    else if (item->getTag() == kRetryTag)
        m_eventFunction(this, Retry);
}

bool PackUpdateErrorLayer::onTouchBegan(Touch*) { return true; }

void PackUpdateErrorLayer::showIn(std::function<void()> completion)
{
    // Undoes the hide at the end of showOut, so the same popup can be shown again.
    m_content->setVisible(true);
    m_content->setScale(0.001f);
    // The ease carries the scale slightly past 1 before it settles. The completion follows after
    // 0.3 seconds, while the veil is still fading for another 0.2.
    m_content->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.3f, 1)),
                                          CallLambda::create(std::move(completion))));
    m_dim->runAction(FadeTo::create(0.5f, 128));
}

void PackUpdateErrorLayer::showOut(std::function<void()> completion)
{
    m_content->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.3f, 0)),
                                          CallLambda::create([this, completion = std::move(completion)] {
                                              // The content is hidden first and the completion
                                              // comes last, so this callback uses nothing of the
                                              // layer after the caller's code has run.
                                              m_content->setVisible(false);
                                              if (completion)
                                                  completion();
                                          })));
    m_dim->runAction(FadeTo::create(0.5f, 0));
}
