/*
 * Builds the prompt on a popup frame and turns a press of its picture button into the Next event.
 * init takes the veil and the content node from addPopupFrame, and the slide helpers work on that
 * pair in showIn and showOut. A press ends in onClick, which reports to the function given to
 * setEventFunction and does not hide the prompt itself.
 */
#include "round/result/AdVideoLayer.h"

#include "ui/PopupSlide.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

AdVideoLayer* AdVideoLayer::create()
{
    auto* layer = new AdVideoLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool AdVideoLayer::init()
{
    if (!Layer::init())
        return false;
    PopupFrame frame = addPopupFrame(this);
    m_veil = frame.veil;
    m_content = frame.content;
    m_background = Scale9Sprite::create("res/image/ad_video_bg.png");
    if (!m_background)
        return false;
    m_background->setPreferredSize(m_background->getContentSize());
    m_content->addChild(m_background);
    // Without this picture the prompt still comes up, but with no button, so no press can report
    // Next.
    if (Scale9Sprite* picture = Scale9Sprite::create("res/image/ad_video_next_btn.png")) {
        ControlButton* next = ControlButton::create(picture);
        next->setPreferredSize(picture->getPreferredSize());
        next->setTag(kNextTag);
        next->setPosition(Point(150, -100));
        next->setTouchPriority(-128);
        next->addTargetWithActionForControlEvents(this, static_cast<Control::Handler>(&AdVideoLayer::onClick),
                                                  Control::TouchUpInside);
        m_content->addChild(next);
    }
    return true;
}

void AdVideoLayer::showIn(std::function<void()> completion)
{
    popupSlideIn(m_content, nullptr, m_veil, std::move(completion));
}

void AdVideoLayer::showOut(std::function<void()> completion)
{
    // Cuts off a slide-in still running on the content, so the two movements do not fight.
    m_content->stopAllActions();
    popupSlideOut(m_content, m_veil, std::move(completion));
}

void AdVideoLayer::onClick(Ref* sender, Control::EventType)
{
    auto* node = dynamic_cast<Node*>(sender);
    if (!node)
        return;
    AudioEngine::getInstance()->playEffect("res/sound/Button.mp3");
    if (node->getTag() == kNextTag && m_event)
        m_event(this, Next);
}
