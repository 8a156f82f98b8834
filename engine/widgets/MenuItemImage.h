/*
 * Declares a menu item that is given file names or sprite frames instead of ready nodes. The
 * pictures end up in the slots inherited from MenuItemSprite, which decides which of them is
 * visible.
 */
#pragma once

#include "engine/widgets/MenuItemSprite.h"

#include <string>

namespace engine {

class SpriteFrame;

// A MenuItemSprite whose pictures are sprites made from image files (an
// empty name leaves that picture out) or from sprite frames.
class MenuItemImage : public MenuItemSprite {
public:
    // Starts without pictures and with size left unset by them; the frame setters can fill it in.
    [[nodiscard]] static MenuItemImage* create();
    // Each create function that takes names returns null when the normal picture is missing.
    [[nodiscard]] static MenuItemImage* create(const std::string& normal, const std::string& selected);
    [[nodiscard]] static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled);
    [[nodiscard]] static MenuItemImage* create(const std::string& normal, const std::string& selected, Ref* target,
                                 SEL_MenuHandler selector);
    [[nodiscard]] static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 Ref* target, SEL_MenuHandler selector);
    // The function is called on activation with this item as sender.
    [[nodiscard]] static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback callback);
    [[nodiscard]] static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 Callback callback);

    [[nodiscard]] bool init() override;
    // Fails when the normal picture cannot be loaded.
    [[nodiscard]] virtual bool initWithNormalImage(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Ref* target, SEL_MenuHandler selector);

    // A null frame clears the picture. Only this setter also resizes the item.
    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);
};

} // namespace engine
