#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Menu;
class Sprite;
}
class SelectChannelLayerDelegate;

// The bubble in which the player picks a share channel. It takes every
// touch while it is open; a touch outside the bubble closes it.
class SelectChannelLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -128;

    [[nodiscard]] static SelectChannelLayer* create(bool vertically);

    virtual bool getVertically() const { return m_vertically; }
    virtual void setVertically(bool vertically) { m_vertically = vertically; }
    // Not owned.
    virtual SelectChannelLayerDelegate* getDelegare() const { return m_delegate; }
    virtual void setDelegare(SelectChannelLayerDelegate* delegate) { m_delegate = delegate; }

    [[nodiscard]] bool init() override;
    void onEnter() override;
    bool touchBegan(engine::Touch* touch) override;

    void setChannelBgPos(const engine::Point& position);
    void onShow();
    void onShowOut() {}
    void onChannelSelect(engine::Ref* item);

    engine::Sprite* getBackground() const { return m_background; }
    engine::Menu* getMenu() const { return m_menu; }

private:
    SelectChannelLayer() = default;

    bool m_vertically = false;
    SelectChannelLayerDelegate* m_delegate = nullptr;
    engine::Layer* m_inner = nullptr;
    engine::Sprite* m_background = nullptr;
    engine::Menu* m_menu = nullptr;
    bool m_closing = false;
};
