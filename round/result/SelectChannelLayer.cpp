/*
 * Builds the bubble with its channel buttons, pops it in and shrinks it away once the player has
 * answered. create runs init, which builds the nodes and starts the pop-in; onEnter then adjusts
 * the layout of the vertical form. A button tap and a touch outside both set m_closing, which
 * nothing here clears, so one instance gives one answer. The delegate hears it after the shrink,
 * and only the outside touch removes the layer here.
 */
#include "round/result/SelectChannelLayer.h"

#include "round/result/SelectChannelLayerDelegate.h"

#include "ui/CallLambda.h"

#include "engine/actions/Actions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"

using namespace engine;

SelectChannelLayer* SelectChannelLayer::create(bool vertically)
{
    auto* layer = new SelectChannelLayer();
    // Must be set before init, which picks the background picture by it.
    layer->m_vertically = vertically;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SelectChannelLayer::init()
{
    if (!Layer::init())
        return false;
    m_inner = Layer::create();
    addChild(m_inner);
    m_background = Sprite::create(m_vertically ? "res/image/channel_select_type_ver.png"
                                               : "res/image/channel_select_type.png");
    if (!m_background)
        return false;
    m_inner->addChild(m_background);

    static const struct {
        const char* picture;
        int tag;
        bool offered;
    } items[] = {
        {"res/image/type_vd.png", 1, false},
        {"res/image/type_wx.png", 2, true},
        {"res/image/type_wx_friend.png", 3, true},
        {"res/image/type_wb.png", 4, false},
    };
    m_menu = Menu::create();
    for (const auto& entry : items) {
        MenuItemImage* item = MenuItemImage::create(entry.picture, entry.picture, this,
                                                    menu_selector(SelectChannelLayer::onChannelSelect));
        if (!item)
            continue;
        item->setTag(entry.tag);
        if (entry.offered)
            m_menu->addChild(item);
    }
    m_menu->alignItemsHorizontallyWithPadding(20);
    Size size = m_background->getContentSize();
    m_menu->setPosition(Point(size.width / 2, size.height / 2));
    m_background->addChild(m_menu);
    onShow();
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

void SelectChannelLayer::onEnter()
{
    Layer::onEnter();
    if (m_vertically) {
        // With the anchor at the bottom middle, the bubble grows upwards from the point given to
        // setChannelBgPos.
        m_background->setAnchorPoint(Point(0.5f, 0));
        m_menu->alignItemsVertically();
    }
}

void SelectChannelLayer::setChannelBgPos(const Point& position) { m_background->setPosition(position); }

void SelectChannelLayer::onShow()
{
    setVisible(true);
    m_background->setScale(0.3f);
    m_background->runAction(Sequence::create(ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.1f, 1.0f), nullptr));
}

bool SelectChannelLayer::touchBegan(Touch* touch)
{
    if (m_closing)
        return true;
    // boundingBox is in the parent's coordinates, so the touch is converted to that space.
    Point at = m_background->getParent()->convertToNodeSpace(touch->getLocation());
    if (m_background->boundingBox().containsPoint(at))
        return true;
    m_closing = true;
    // A touch can land during the 0.3 second pop-in, whose scaling would otherwise compete with
    // the shrink.
    m_background->stopAllActions();
    m_background->runAction(Sequence::create(ScaleTo::create(0.2f, 0), CallLambda::create([this] {
        // Keeps the layer alive through the callback, so the removal below still has an object if
        // the delegate lets go of it.
        RefPtr<SelectChannelLayer> keep(this);
        if (m_delegate)
            m_delegate->onCloseSelectChannel();
        removeFromParentAndCleanup(true);
    }), nullptr));
    return true;
}

void SelectChannelLayer::onChannelSelect(Ref* sender)
{
    auto* item = dynamic_cast<Node*>(sender);
    // Without a delegate the tap is ignored and m_closing stays false, so the bubble remains open.
    if (!m_delegate || !item || m_closing)
        return;
    m_closing = true;
    ShareTag tag = static_cast<ShareTag>(item->getTag());
    m_background->stopAllActions();
    m_background->runAction(Sequence::create(ScaleTo::create(0.2f, 0), CallLambda::create([this, tag] {
        if (m_delegate)
            m_delegate->onShareChannelSelect(tag);
    }), nullptr));
}
