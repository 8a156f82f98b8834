/*
 * Builds control buttons whose background is a nine-patch picture and gives them a second
 * background while pressed; when the button is null or the picture fails to load, the highlight
 * helpers change nothing.
 */
#include "ui/PictureButton.h"

#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

ControlButton* createPictureButton(const std::string& picture, Ref* target, Control::Handler action)
{
    Scale9Sprite* background = Scale9Sprite::create(picture);
    ControlButton* button = background ? ControlButton::create(background) : nullptr;
    if (!button)
        return nullptr;
    button->setPreferredSize(background->getOriginalSize());
    // Both are needed; with either one null the button is still returned, just without an action.
    if (target && action)
        button->addTargetWithActionForControlEvents(target, action, Control::TouchUpInside);
    return button;
}

void setHighlightedPicture(ControlButton* button, const std::string& picture)
{
    if (Scale9Sprite* pressed = button ? Scale9Sprite::create(picture) : nullptr)
        button->setBackgroundSpriteForState(pressed, Control::StateHighlighted);
}

void setHighlightedTint(ControlButton* button, const std::string& picture)
{
    if (Scale9Sprite* pressed = button ? Scale9Sprite::create(picture) : nullptr) {
        // 200 of 255 is about 78 percent on each channel.
        pressed->setColor(Color3B(200, 200, 200));
        button->setBackgroundSpriteForState(pressed, Control::StateHighlighted);
    }
}
