/*
 * Builds the submit-words panel from two pictures and a back button, placed by the window size,
 * and reports the button to the delegate. A touch released inside the button reaches onBackButton,
 * which drops the event type and calls onClickBtn; that plays the click sound and then tells the
 * delegate, if one is set. Nothing here removes the panel.
 */
#include "screens/front/SubmitLayer.h"

#include "screens/front/SubmitLayerDelegate.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

SubmitLayer* SubmitLayer::create() { return createAutoreleased<SubmitLayer>(); }

bool SubmitLayer::init()
{
    if (!Layer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();

    // A picture that fails to load is skipped and init still succeeds, so m_backButton can stay
    // null.
    if (Scale9Sprite* background = Scale9Sprite::create("res/image/memory_back_btn.png")) {
        Size size = background->getContentSize();
        m_backButton = ControlButton::create(background);
        if (m_backButton) {
            m_backButton->setPreferredSize(size);
            // Half the button's size plus 10 leaves a margin of 10 at the left and top edges.
            m_backButton->setPosition(Point(size.width / 2 + 10, win.height - size.height / 2 - 10));
            m_backButton->addTargetWithActionForControlEvents(
                this, static_cast<Control::Handler>(&SubmitLayer::onBackButton), Control::TouchUpInside);
            addChild(m_backButton);
        }
    }
    if (Sprite* title = Sprite::create("res/image/submit_title.png")) {
        title->setPosition(Point(win.width / 2, 0.875f * win.height));
        addChild(title);
    }
    if (Sprite* content = Sprite::create("res/image/submit_content.png")) {
        content->setPosition(Point(win.width / 2, 0.45f * win.height));
        addChild(content);
    }
    return true;
}

void SubmitLayer::onBackButton(Ref* sender, Control::EventType) { onClickBtn(sender); }

void SubmitLayer::onClickBtn(Ref*)
{
    AudioEngine::getInstance()->playEffect("res/sound/Button.mp3");
    if (m_delegate)
        m_delegate->submitLayerReturn(this);
}
