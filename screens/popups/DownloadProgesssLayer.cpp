/*
 * Shows a text, a bar and a close button over a veil, and keeps them hidden until the first
 * progress arrives. setText and setPercent store their value and clear one flag; update turns that
 * flag into the content's visibility. showIn and showOut fade the veil alone, so they do not
 * decide whether the content is seen.
 */
#include "screens/popups/DownloadProgesssLayer.h"

#include "ui/CallLambda.h"
#include "ui/PictureButton.h"
#include "ui/PopupSlide.h"

#include "engine/actions/FadeTo.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

DownloadProgesssLayer* DownloadProgesssLayer::create() { return createAutoreleased<DownloadProgesssLayer>(); }

bool DownloadProgesssLayer::init()
{
    if (!Layer::init())
        return false;
    PopupFrame frame = addPopupFrame(this);
    m_dim = frame.veil;
    m_content = frame.content;

    Sprite* box = Sprite::create("res/image/loading_bg.png");
    if (!box)
        return false;
    m_content->addChild(box);
    m_text = LabelTTF::create("正在载入", "Arial", 40, Size(800, 200), TextHAlignment::Right);
    m_text->setColor(Color3B(255, 255, 0));
    m_text->setPosition(Point(-140, 0));
    m_content->addChild(m_text);
    if (Sprite* bar = Sprite::create("res/image/loading_bar.png")) {
        m_bar = ProgressTimer::create(bar);
        m_bar->setType(ProgressTimer::Type::Bar);
        // The midpoint at the left edge and a change rate of 1 in x and 0 in y make the bar grow
        // rightwards at full height: 25 percent shows its left quarter.
        m_bar->setMidpoint(Point(0, 0.5f));
        m_bar->setBarChangeRate(Point(1, 0));
        m_content->addChild(m_bar);
    }
    m_closeButton = createPictureButton("res/image/btn_close_nor.png", this,
                                        static_cast<Control::Handler>(&DownloadProgesssLayer::onClick));
    if (m_closeButton) {
        m_closeButton->setTag(kCloseTag);
        const float boxWidth = box->getContentSize().width;
        // Sets the button's right edge on the box's. With a box 600 wide and a button 60 wide, x
        // is 300 - 30 = 270, measured from the centre of the box.
        m_closeButton->setPosition(Point(boxWidth / 2 - m_closeButton->getContentSize().width / 2, 100));
        m_content->addChild(m_closeButton);
    }
    scheduleUpdate();
    // Hides the content at once, so it does not flash up before the first scheduled update.
    update(0);
    return true;
}

// Overwrites the visibility at every update, so hiding or showing the content from outside does
// not last. Once cleared, the flag is not set again.
void DownloadProgesssLayer::update(float) { m_content->setVisible(!m_notYetUpdated); }

void DownloadProgesssLayer::setText(const std::string& text)
{
    m_notYetUpdated = false;
    m_text->setString(text);
}

void DownloadProgesssLayer::setPercent(float percent)
{
    m_notYetUpdated = false;
    if (m_bar)
        m_bar->setPercentage(percent);
}

// Without a bar picture the percentage is not stored, and this reports 0.
float DownloadProgesssLayer::percent() const { return m_bar ? m_bar->getPercentage() : 0; }

void DownloadProgesssLayer::showCloseButton()
{
    if (m_closeButton)
        m_closeButton->setVisible(true);
}

void DownloadProgesssLayer::hideCloseButton()
{
    if (m_closeButton)
        m_closeButton->setVisible(false);
}

// The button has a touch priority of its own, so the layer's value must be passed on to it.
void DownloadProgesssLayer::setTouchPriority(int priority)
{
    Layer::setTouchPriority(priority);
    if (m_closeButton)
        m_closeButton->setTouchPriority(priority);
}

void DownloadProgesssLayer::onClick(Ref* sender, Control::EventType)
{
    auto* node = dynamic_cast<Node*>(sender);
    if (node && node->getTag() == kCloseTag && m_eventFunction)
        m_eventFunction(this, Close);
}

void DownloadProgesssLayer::showIn(std::function<void()> completion)
{
    m_dim->runAction(Sequence::create(FadeTo::create(0.3f, 128), CallLambda::create(std::move(completion))));
}

void DownloadProgesssLayer::showOut(std::function<void()> completion)
{
    m_dim->runAction(Sequence::create(FadeTo::create(0.3f, 0), CallLambda::create(std::move(completion))));
}
