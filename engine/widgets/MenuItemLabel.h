#pragma once

#include "engine/widgets/MenuItem.h"

#include <string>

namespace engine {

// A menu item showing a label (any LabelProtocol node). It grows to 1.2
// while selected and shows the disabled colour while disabled.
class MenuItemLabel : public MenuItem {
public:
    static constexpr float kZoomScale = 1.2f;

    [[nodiscard]] static MenuItemLabel* create(Node* label);
    [[nodiscard]] static MenuItemLabel* create(Node* label, Ref* target, SEL_MenuHandler selector);
    [[nodiscard]] static MenuItemLabel* create(Node* label, Callback callback);

    ~MenuItemLabel() override;
    [[nodiscard]] virtual bool initWithLabel(Node* label, Ref* target, SEL_MenuHandler selector);

    Node* getLabel() const { return m_label; }
    // Replaces the label; the item takes its size.
    void setLabel(Node* label);
    // Changes the label's text and the item's size with it.
    void setString(const std::string& text);

    const Color3B& getDisabledColor() const { return m_disabledColor; }
    void setDisabledColor(const Color3B& color) { m_disabledColor = color; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // Passed on to the label.
    void setColor(const Color3B& color) override;
    void setOpacity(std::uint8_t opacity) override;

private:
    Node* m_label = nullptr; // a child
    Color3B m_disabledColor{126, 126, 126};
    Color3B m_colorBackup = Color3B::WHITE;
    float m_originalScale = 1;
};

} // namespace engine
