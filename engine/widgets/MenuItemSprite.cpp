/*
 * Shows one of up to three child pictures according to the enabled and selected flags. The setters
 * go through replaceImage(), which swaps the child and then calls updateImagesVisibility(). State
 * changes first update the flag in MenuItem and then call the same method, so the visible picture
 * follows both kinds of change.
 */
#include "engine/widgets/MenuItemSprite.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled)
{
    return create(normal, selected, disabled, nullptr, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector)
{
    return create(normal, selected, nullptr, target, selector);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler selector)
{
    auto* item = new MenuItemSprite();
    if (item->initWithNormalSprite(normal, selected, disabled, target, selector)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback)
{
    // The item is made without a target, then given the function if creation succeeded.
    MenuItemSprite* item = create(normal, selected, disabled, nullptr, nullptr);
    if (item)
        item->setCallback(std::move(callback));
    return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          SEL_MenuHandler selector)
{
    // The base must come first, as it sets the flags that decide which picture is visible.
    if (!initWithTarget(target, selector))
        return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (m_normalImage)
        setContentSize(m_normalImage->getContentSize());
    // Pictures follow the item's colour and opacity (and fades of it).
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// The slot is a reference to one of the three members, so the old child is removed and the member
// updated together. A null image just empties the slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* image)
{
    // Keeps a picture set twice from being removed with cleanup and added again.
    if (image == slot)
        return;
    if (slot)
        removeChild(slot, true);
    slot = image;
    if (image) {
        // Lower-left corners are lined up with the item's, so pictures of different sizes share
        // that corner, not their centre.
        image->setAnchorPoint(Point::ZERO);
        image->setPosition(Point::ZERO);
        addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image)
{
    replaceImage(m_normalImage, image);
    // Without a normal picture the previous size stays.
    if (m_normalImage)
        setContentSize(m_normalImage->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(m_selectedImage, image); }

void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(m_disabledImage, image); }

void MenuItemSprite::updateImagesVisibility()
{
    // A state without its own picture falls back to the normal one: disabled with no disabled
    // picture makes both flags false. Disabled also beats selected.
    bool showDisabled = !m_enabled && m_disabledImage;
    bool showSelected = m_enabled && m_selected && m_selectedImage;
    if (m_normalImage)
        m_normalImage->setVisible(!showDisabled && !showSelected);
    if (m_selectedImage)
        m_selectedImage->setVisible(showSelected);
    if (m_disabledImage)
        m_disabledImage->setVisible(showDisabled);
}

void MenuItemSprite::selected()
{
    // The flag must change first, since the visibility is worked out from it.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

} // namespace engine
