/*
 * Lays out a column of text buttons and a close button, and acts on their clicks directly instead
 * of reporting to a host. All of them share onClick, which switches on the tag: one replaces the
 * running scene, one changes and saves the player's pills. The upload tag has no case and falls to
 * the default.
 */
#include "screens/popups/DebugMenuLayer.h"

#include "ui/PictureButton.h"
#include "screens/main/MainScene.h"

#include "game/Player.h"

#include "engine/platform/Director.h"
#include "engine/platform/Log.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

DebugMenuLayer* DebugMenuLayer::create() { return createAutoreleased<DebugMenuLayer>(); }

bool DebugMenuLayer::init()
{
    if (!Layer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    const auto handler = static_cast<Control::Handler>(&DebugMenuLayer::onClick);
    m_backButton = createPictureButton("res/image/btn_close_nor.png", this, handler);
    if (m_backButton) {
        m_backButton->setTag(kBackTag);
        m_backButton->setPosition(Point(win.width - 80, win.height - 80));
        addChild(m_backButton);
    }
    addTextButton("视频上传", kUploadTag, Point(win.width / 2, win.height / 2));
    addTextButton("加药丸", kPillsTag, Point(win.width / 2, win.height / 2 - 50));
    return true;
}

// A label that cannot be made leaves the button null as well, so both failures end at the same
// test. The handler is bound to TouchUpInside, so it fires when the finger lifts inside the
// button.
ControlButton* DebugMenuLayer::addTextButton(const char* title, int tag, const Point& position)
{
    LabelTTF* label = LabelTTF::create(title, "Marker Felt", 50);
    ControlButton* button = label ? ControlButton::create(label, Scale9Sprite::create()) : nullptr;
    if (!button)
        return nullptr;
    button->setTag(tag);
    button->setPosition(position);
    button->addTargetWithActionForControlEvents(this, static_cast<Control::Handler>(&DebugMenuLayer::onClick),
                                                Control::TouchUpInside);
    addChild(button);
    return button;
}

void DebugMenuLayer::onEnter()
{
    Layer::onEnter();
    // Runs each time the layer comes on stage, not once as init does, and drops the engine's
    // cached data.
    Director::getInstance()->purgeCachedData();
}

void DebugMenuLayer::onClick(Ref* sender, Control::EventType)
{
    auto* node = dynamic_cast<Node*>(sender);
    if (!node)
        return;
    switch (node->getTag()) {
    case kBackTag:
        // If the scene cannot be built, the present one simply stays.
        if (MainScene* main = MainScene::createWithMainLayer())
            Director::getInstance()->replaceScene(main);
        break;
    case kPillsTag:
        // The pills are added in memory first, so they remain for this session even when the save
        // fails; the failure is only logged.
        Player::shared()->addPills(kDebugPills);
        if (!Player::shared()->save())
            log("DebugMenuLayer: the save could not be written");
        break;
    default:
        break;
    }
}
