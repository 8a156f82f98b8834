/*
 * Fills the frame made by addPopupFrame with a picture and a close button, then slides it in and
 * out on request. Both slides work on the nodes that init stores, so a layer must come from create
 * before either is called. A press on the button plays a sound and calls the event function; the
 * layer does not slide itself out, so the owner answers by calling showOut.
 */
#include "round/result/ShareQrCodeLayer.h"

#include "ui/PopupSlide.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

ShareQrCodeLayer* ShareQrCodeLayer::create()
{
    auto* layer = new ShareQrCodeLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ShareQrCodeLayer::init()
{
    if (!Layer::init())
        return false;
    PopupFrame frame = addPopupFrame(this);
    m_veil = frame.veil;
    m_content = frame.content;

    m_background = Scale9Sprite::create("res/image/share_qrcode_bg.png");
    if (!m_background)
        return false;
    m_background->setPreferredSize(m_background->getContentSize());
    m_background->setPosition(Point(0, 0));
    m_content->addChild(m_background);

    // Unlike the background, a missing close picture does not fail init: m_close stays null, and
    // showIn passes that null on.
    Scale9Sprite* closeSprite = Scale9Sprite::create("res/image/share_qrcode_close.png");
    if (closeSprite) {
        m_close = ControlButton::create(closeSprite);
        m_close->setPreferredSize(closeSprite->getPreferredSize());
        m_close->setTag(kCloseTag);
        m_close->setPosition(Point(260, 130));
        m_close->setTouchPriority(-128);
        m_close->addTargetWithActionForControlEvents(
            this, static_cast<Control::Handler>(&ShareQrCodeLayer::onClick), Control::TouchUpInside);
        m_content->addChild(m_close);
    }
    // Registered before the close button enters, so the button is asked first.
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(-128);
    setTouchEnabled(true);
    return true;
}

void ShareQrCodeLayer::showIn(std::function<void()> completion)
{
    popupSlideIn(m_content, m_close, m_veil, std::move(completion));
}

void ShareQrCodeLayer::showOut(std::function<void()> completion)
{
    // Ends an entrance still running on the content, so that two slides do not move it at once.
    m_content->stopAllActions();
    popupSlideOut(m_content, m_veil, std::move(completion));
}

void ShareQrCodeLayer::onClick(Ref* sender, Control::EventType)
{
    auto* node = dynamic_cast<Node*>(sender);
    if (!node)
        return;
    AudioEngine::getInstance()->playEffect("res/sound/Button.mp3");
    // An empty std::function throws when called, hence the test of m_event.
    if (node->getTag() == kCloseTag && m_event)
        m_event(this, Close);
}
