/*
 * Turns file names and sprite frames into sprites and hands them to MenuItemSprite, which stores
 * and shows them. The create functions that take names all end in the one with a target and
 * selector, which runs initWithNormalImage(). Those that take a function attach it to the finished
 * item afterwards.
 */
#include "engine/widgets/MenuItemImage.h"

#include "engine/scene/Sprite.h"

namespace engine {

namespace {
// Null stands for "no picture" in MenuItemSprite, so an empty name never reaches the sprite
// loader.
Node* spriteOrNull(const std::string& file) { return file.empty() ? nullptr : Sprite::create(file); }
} // namespace

MenuItemImage* MenuItemImage::create() { return createAutoreleased<MenuItemImage>(); }

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected)
{
    return create(normal, selected, std::string(), nullptr, nullptr);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled)
{
    return create(normal, selected, disabled, nullptr, nullptr);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Ref* target,
                                     SEL_MenuHandler selector)
{
    return create(normal, selected, std::string(), target, selector);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Ref* target, SEL_MenuHandler selector)
{
    auto* item = new MenuItemImage();
    if (item->initWithNormalImage(normal, selected, disabled, target, selector)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback callback)
{
    // The empty third string selects the overload with a disabled name and a function, and leaves
    // that picture out.
    return create(normal, selected, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback)
{
    MenuItemImage* item = create(normal, selected, disabled, nullptr, nullptr);
    // Creation gives null when the normal picture fails, so there may be no item to take the
    // function.
    if (item)
        item->setCallback(std::move(callback));
    return item;
}

// Succeeds with no pictures at all, unlike initWithNormalImage(); they can be set later.
bool MenuItemImage::init() { return initWithNormalSprite(nullptr, nullptr, nullptr, nullptr, nullptr); }

bool MenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, Ref* target, SEL_MenuHandler selector)
{
    // Checked before anything else is set up, so a failure leaves no half-made children. An empty
    // normal name fails here too, while a null selected or disabled sprite is accepted.
    Node* normalImage = spriteOrNull(normal);
    if (!normalImage)
        return false;
    return initWithNormalSprite(normalImage, spriteOrNull(selected), spriteOrNull(disabled), target, selector);
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame)
{
    // A null frame removes the normal picture, and the item then keeps its last size.
    setNormalImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame)
{
    // The item's size stays that of the normal picture, whatever size this frame has.
    setSelectedImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame)
{
    setDisabledImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

} // namespace engine
