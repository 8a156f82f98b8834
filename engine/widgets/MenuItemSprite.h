#pragma once

#include "engine/widgets/MenuItem.h"

namespace engine {

// A menu item made of pictures (any nodes): the normal one, the one shown
// while selected and the one shown while disabled; the last two are
// optional. The item has the normal picture's size; its colour and opacity
// cascade to every picture (a picture's own tint stays).
class MenuItemSprite : public MenuItem {
public:
    [[nodiscard]] static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    [[nodiscard]] static MenuItemSprite* create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector);
    [[nodiscard]] static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target, SEL_MenuHandler selector);
    [[nodiscard]] static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback);

    [[nodiscard]] virtual bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                      SEL_MenuHandler selector);

    Node* getNormalImage() const { return m_normalImage; }
    void setNormalImage(Node* image);
    Node* getSelectedImage() const { return m_selectedImage; }
    void setSelectedImage(Node* image);
    Node* getDisabledImage() const { return m_disabledImage; }
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();

    Node* m_normalImage = nullptr; // children
    Node* m_selectedImage = nullptr;
    Node* m_disabledImage = nullptr;
};

} // namespace engine
