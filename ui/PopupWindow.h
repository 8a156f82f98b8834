#pragma once

#include "engine/scene/Node.h"

#include <functional>

class QMTouchableSpriteSimple;

// Makes any node a modal popup: a darkening mask fades in behind it while it
// springs from nothing to its size; a tap on the mask closes it.
class PopupWindow : public engine::Node {
public:
    static constexpr int kShowInTag = 10;
    static constexpr int kShowOutTag = 11;
    static constexpr float kDuration = 0.3f;

    [[nodiscard]] static PopupWindow* create(engine::Node* contentNode);
    [[nodiscard]] virtual bool initWithContentNode(engine::Node* contentNode);

    virtual bool getAutoShowIn() const { return m_autoShowIn; }
    virtual void setAutoShowIn(bool autoShowIn) { m_autoShowIn = autoShowIn; }
    virtual bool getEnableMaskTouch() const { return m_enableMaskTouch; }
    virtual void setEnableMaskTouch(bool enable) { m_enableMaskTouch = enable; }
    virtual float getMaskOpacity() const { return m_maskOpacity; }
    virtual void setMaskOpacity(float opacity) { m_maskOpacity = opacity; }
    virtual engine::Node* getContentNode() const { return m_contentNode; }

    QMTouchableSpriteSimple* getMask() const { return m_mask; }

    void onEnter() override;
    // Ignored while the show-in runs.
    void showIn(std::function<void()> completion);
    // Ignored while the show-out runs. The completion is called after the
    // popup has left its parent.
    void showOut(std::function<void()> completion);

private:
    void onMaskTouch(engine::Ref* sender);
    // The mask's target opacity as a byte (truncated).
    std::uint8_t maskOpacityByte() const;

    bool m_autoShowIn = true;
    bool m_enableMaskTouch = true;
    float m_maskOpacity = 191.25f;
    QMTouchableSpriteSimple* m_mask = nullptr;
    engine::Node* m_contentNode = nullptr;
    float m_contentScale = 1.0f;
};
