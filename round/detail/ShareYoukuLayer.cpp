/*
 * Builds a popup from two independent parts, a dark shade over the screen and a container with the
 * pictures and buttons, and animates them separately. showIn drops the container in from above
 * while the shade darkens; showOut moves it out below while the shade clears. A button press only
 * reports to the event function, so the owner decides when to call showOut and what happens after
 * it.
 */
#include "round/detail/ShareYoukuLayer.h"

#include "ui/CallLambda.h"
#include "framework/QMSound.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

namespace {
constexpr int kButtonPriority = -128;
}

ShareYoukuLayer* ShareYoukuLayer::create()
{
    // A failed init deletes the layer and gives null. On success the layer is autoreleased, so the
    // caller has to add it to a parent or retain it.
    auto* layer = new ShareYoukuLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ShareYoukuLayer::init()
{
    if (!Layer::init())
        return false;
    const Size win = Director::getInstance()->getWinSize();
    // Starts fully transparent; showIn fades it to 128 of 255, about half dark.
    m_colorLayer = LayerColor::create(Color4B(0, 0, 0, 0));
    addChild(m_colorLayer);
    m_container = Node::create();
    // Children are placed relative to the window's centre, so the buttons at x 150 and -150 sit on
    // either side of it.
    m_container->setPosition(Point(win.width / 2, win.height / 2));
    addChild(m_container);

    if (Scale9Sprite* background = Scale9Sprite::create("res/image/img_coupon_bg.png")) {
        background->setPosition(Point(0, 0));
        m_container->addChild(background);
    }
    if (Scale9Sprite* agreement = Scale9Sprite::create("res/image/img_share_agreement.png")) {
        agreement->setPosition(Point(0, 70));
        m_container->addChild(agreement);
    }
    auto button = [this](const char* image, int tag, Point position) {
        Scale9Sprite* picture = Scale9Sprite::create(image);
        // A missing picture leaves out its button, and init still succeeds.
        if (!picture)
            return;
        const Size size = picture->getContentSize();
        ControlButton* control = ControlButton::create(picture);
        if (!control)
            return;
        control->setPreferredSize(size);
        control->setTag(tag);
        control->setPosition(position);
        control->setTouchPriority(kButtonPriority);
        control->addTargetWithActionForControlEvents(this, static_cast<Control::Handler>(&ShareYoukuLayer::onButton),
                                                     Control::TouchUpInside);
        // In the container, so the buttons travel with the panel while the shade stays put.
        m_container->addChild(control);
    };
    button("res/image/btn_img_share.png", kShareTag, Point(150, -100));
    button("res/image/btn_img_cancle.png", kCancelTag, Point(-150, -100));

    // The screen underneath must not get the popup's touches.
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kButtonPriority);
    setTouchEnabled(true);
    return true;
}

bool ShareYoukuLayer::touchBegan(Touch*)
{
    return true;
}

void ShareYoukuLayer::onButton(Ref* sender, Control::EventType)
{
    QMSound::shared()->playEffect("res/sound/Button.mp3");
    auto* node = dynamic_cast<Node*>(sender);
    // Without an event function a press makes its sound and nothing else.
    if (!node || !m_event)
        return;
    // Any tag other than kShareTag counts as cancel.
    m_event(this, node->getTag() == kShareTag ? EventType::SHARE : EventType::CANCEL);
}

void ShareYoukuLayer::showIn(std::function<void()> then)
{
    const Size win = Director::getInstance()->getWinSize();
    // Also drops the callback of a slide still under way: its `then` is not called.
    m_container->stopAllActions();
    // In a window 1000 high the container starts at 1500 and comes down to 500; showOut takes it
    // on to -500.
    m_container->setPosition(Point(win.width / 2, win.height * 1.5f));
    m_container->runAction(Sequence::create(EaseBackOut::create(MoveTo::create(0.5f, Point(win.width / 2, win.height / 2))),
                                            CallLambda::create([then] {
                                                if (then)
                                                    then();
                                            })));
    // The shade is done after 0.3 s, but `then` waits for the container's 0.5 s.
    m_colorLayer->runAction(FadeTo::create(0.3f, 128));
}

void ShareYoukuLayer::showOut(std::function<void()> then)
{
    const Size win = Director::getInstance()->getWinSize();
    m_container->stopAllActions();
    // Starts from wherever the container is, so closing during showIn does not make it jump.
    m_container->runAction(Sequence::create(EaseBackIn::create(MoveTo::create(0.5f, Point(win.width / 2, -0.5f * win.height))),
                                            CallLambda::create([then] {
                                                if (then)
                                                    then();
                                            })));
    // The layer stays in the scene with touch enabled even when nothing is visible; `then` is the
    // place to remove it.
    m_colorLayer->runAction(FadeTo::create(0.3f, 0));
}
