/*
 * Wraps a label node as a menu item that zooms while pressed and swaps its colour when disabled.
 * The label is a child, and the item copies its size whenever the label or its text is changed
 * here. selected(), unselected() and activate() share one tagged zoom action and m_originalScale,
 * the scale to go back to. setEnabled() and setColor() share m_colorBackup, the colour to show
 * when enabled.
 */
#include "engine/widgets/MenuItemLabel.h"

#include "engine/actions/ScaleTo.h"
#include "engine/text/LabelProtocol.h"

namespace engine {

namespace {
// Lets the zoom be found and stopped without disturbing other actions on the item.
constexpr int kZoomActionTag = 0xC0C1;
constexpr float kZoomDuration = 0.1f;
} // namespace

MenuItemLabel* MenuItemLabel::create(Node* label) { return create(label, nullptr, nullptr); }

MenuItemLabel* MenuItemLabel::create(Node* label, Ref* target, SEL_MenuHandler selector)
{
    auto* item = new MenuItemLabel();
    if (item->initWithLabel(label, target, selector)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback)
{
    MenuItemLabel* item = create(label, nullptr, nullptr);
    if (item)
        item->setCallback(std::move(callback));
    return item;
}

MenuItemLabel::~MenuItemLabel() = default;

bool MenuItemLabel::initWithLabel(Node* label, Ref* target, SEL_MenuHandler selector)
{
    // A null label fails before the base is initialised.
    if (!label || !initWithTarget(target, selector))
        return false;
    m_originalScale = 1;
    m_colorBackup = label->getColor();
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label)
{
    // Without this, setting the same label again would remove it with cleanup and then add it
    // back.
    if (label == m_label)
        return;
    if (m_label)
        removeChild(m_label, true);
    m_label = label;
    if (m_label) {
        m_label->setAnchorPoint(Point::ZERO);
        m_label->setPosition(Point::ZERO);
        addChild(m_label);
        setContentSize(m_label->getContentSize());
    }
}

void MenuItemLabel::setString(const std::string& text)
{
    // A label that is not a LabelProtocol, or no label, leaves text and size as they are.
    if (auto* label = dynamic_cast<LabelProtocol*>(m_label)) {
        label->setString(text);
        setContentSize(m_label->getContentSize());
    }
}

void MenuItemLabel::activate()
{
    if (!m_enabled)
        return;
    // The zoom must stop before the scale is reset, or it would go on changing it. The handler
    // then sees the item at its resting scale.
    stopActionByTag(kZoomActionTag);
    setScale(m_originalScale);
    MenuItem::activate();
}

void MenuItemLabel::selected()
{
    if (!m_enabled)
        return;
    MenuItem::selected();
    // A running zoom means the current scale is in between, so the stored one is kept. Pressed
    // again at 1.1 on the way back to 1, the item aims for 1.2, not 1.32.
    if (Action* running = getActionByTag(kZoomActionTag))
        stopAction(running);
    else
        m_originalScale = getScale();
    Action* zoom = ScaleTo::create(kZoomDuration, m_originalScale * kZoomScale);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::unselected()
{
    if (!m_enabled)
        return;
    MenuItem::unselected();
    stopActionByTag(kZoomActionTag);
    Action* zoom = ScaleTo::create(kZoomDuration, m_originalScale);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::setEnabled(bool enabled)
{
    // Only a real change counts: disabling twice would save the disabled colour as the backup and
    // lose the label's own.
    if (m_enabled != enabled && m_label) {
        if (!enabled) {
            m_colorBackup = m_label->getColor();
            m_label->setColor(m_disabledColor);
        } else {
            m_label->setColor(m_colorBackup);
        }
    }
    MenuItem::setEnabled(enabled);
}

void MenuItemLabel::setColor(const Color3B& color)
{
    MenuItem::setColor(color);
    if (!m_label)
        return;
    // While disabled, the new colour waits in the backup and appears when the item is enabled
    // again.
    if (m_enabled)
        m_label->setColor(color);
    else
        m_colorBackup = color;
}

void MenuItemLabel::setOpacity(std::uint8_t opacity)
{
    MenuItem::setOpacity(opacity);
    if (m_label)
        m_label->setOpacity(opacity);
}

} // namespace engine
