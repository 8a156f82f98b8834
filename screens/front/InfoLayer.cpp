/*
 * Shows the about page's pictures and back button and animates them in and out. init keeps each
 * loaded picture in m_pictures, and both animations walk that list, wait for the longest spin and
 * then call the completion. The back button starts switched off and runShowIn does not switch it
 * on, so the owner has to call setTouchEnabled(true) before a press can reach the delegate.
 */
#include "screens/front/InfoLayer.h"

#include "screens/front/InfoLayerDelegate.h"
#include "screens/SpinShow.h"

#include "ui/CallLambda.h"
#include "ui/QMButton.h"
#include "framework/QMSound.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Eases.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

using namespace engine;

InfoLayer* InfoLayer::create() { return createAutoreleased<InfoLayer>(); }

// Defined here, where engine::Array is a complete type; the header only declares it, and the
// RefPtr member's destructor has to release it.
InfoLayer::~InfoLayer() = default;

bool InfoLayer::init()
{
    if (!QMLayer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    setContentSize(win);
    m_pictures = Array::create();

    const float scale = win.height / 768;
    struct Picture {
        const char* file;
        Point anchor;
        Point position;
    };
    // Positions are written for a 1024 by 768 page and stretched per axis: in a 1136 by 640 window
    // infoLayer1 lands at about x 55, y 400. The four information pictures are anchored at their
    // left edge, so x is where they begin.
    const Picture pictures[] = {
        {"res/image/info_title.png", Point(0.5f, 0.5f), Point(win.width / 2, 0.875f * win.height)},
        {"res/image/infoLayer1.png", Point(0, 0.5f), Point(50 * win.width / 1024, 480 * win.height / 768)},
        {"res/image/infoLayer2.png", Point(0, 0.5f), Point(520 * win.width / 1024, 480 * win.height / 768)},
        {"res/image/infoLayer3.png", Point(0, 0.5f), Point(50 * win.width / 1024, 250 * win.height / 768)},
        {"res/image/infoLayer4.png", Point(0, 0.5f), Point(520 * win.width / 1024, 250 * win.height / 768)},
    };
    for (const Picture& picture : pictures) {
        Sprite* sprite = Sprite::create(picture.file);
        // A picture that fails to load is left out, so m_pictures holds no nulls and the animation
        // loops need no check.
        if (!sprite)
            continue;
        sprite->setAnchorPoint(picture.anchor);
        sprite->setPosition(picture.position);
        sprite->setScale(scale);
        addChild(sprite);
        m_pictures->addObject(sprite);
    }

    m_backButton = QMButton::buttonWithSpriteName("res/image/memory_back_btn.png", 2, this,
                                                  qmtouch_selector(InfoLayer::ButtonDown), 0.9f);
    if (m_backButton) {
        m_backButton->setTag(kBackButtonTag);
        Size size = m_backButton->getContentSize();
        m_backButton->setPosition(Point(size.width / 2 + 10, win.height - size.height / 2 - 10));
        m_backButton->setTouchEnabled(false);
        addChild(m_backButton);
    }
    return true;
}

void InfoLayer::setTouchEnabled(bool enabled)
{
    // The base class is not called, so the layer's own touch state stays as it was.
    if (m_backButton)
        m_backButton->setTouchEnabled(enabled);
}

void InfoLayer::hide()
{
    setVisible(false);
    setTouchEnabled(false);
}

void InfoLayer::runShowIn(float, std::function<void()> completion)
{
    setVisible(true);
    const float targetScale = Director::getInstance()->getWinSize().width / 1136;
    // The spins can end at different times, so the wait is the longest one: 0.4, 0.7 and 0.5 would
    // give 0.7. The button's own animation is not counted.
    float longest = 0;
    for (Ref* object : *m_pictures)
        longest = std::max(longest, spinIn(static_cast<Node*>(object), targetScale));
    if (m_backButton) {
        m_backButton->setScale(0);
        m_backButton->setVisible(true);
        m_backButton->runAction(EaseBackOut::create(ScaleTo::create(0.3f, 1)));
    }
    runAction(Sequence::create(DelayTime::create(longest), CallLambda::create(std::move(completion))));
}

void InfoLayer::runShowOut(float, std::function<void()> completion)
{
    float longest = 0;
    for (Ref* object : *m_pictures)
        longest = std::max(longest, spinOut(static_cast<Node*>(object)));
    if (m_backButton) {
        // Switched off first, so a press during the shrinking cannot report the page a second
        // time.
        m_backButton->setTouchEnabled(false);
        m_backButton->runAction(EaseBackIn::create(ScaleTo::create(0.5f, 0)));
    }
    runAction(Sequence::create(DelayTime::create(longest), CallLambda::create([this, completion = std::move(completion)] {
                                   // Hidden before the completion runs, so a completion that shows
                                   // the page again is not undone.
                                   setVisible(false);
                                   if (completion)
                                       completion();
                               })));
}

void InfoLayer::ButtonDown(Ref* sender)
{
    QMSound::shared()->playEffect("res/sound/Button.mp3");
    auto* node = dynamic_cast<Node*>(sender);
    if (!node || node->getTag() != kBackButtonTag)
        return;
    // One press gives one report; the button stays off until setTouchEnabled(true) is called
    // again.
    if (m_backButton)
        m_backButton->setTouchEnabled(false);
    if (m_delegate)
        m_delegate->onInfoReturn(this);
}
