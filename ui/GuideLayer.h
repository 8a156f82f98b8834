#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

#include <functional>

namespace engine {
class ClippingNode;
class Menu;
class Sprite;
}

class GuideLayerDelegate;

// The first-run guide: darkens the screen except a spotlight hole, shows a
// picture and a button beside it, and swallows every other touch.
class GuideLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -128;
    static constexpr int kKnownButtonTag = 1;
    static constexpr float kStencilScale = 0.58f;
    static constexpr const char* kStencilFile = "res/image/guide_stencil.png";
    static constexpr const char* kInfoFile = "res/image/guide_info.png";
    static constexpr const char* kButtonFile = "res/image/guide_btn.png";
    static constexpr const char* kButtonSound = "res/sound/Button.mp3";

    [[nodiscard]] static GuideLayer* create();
    [[nodiscard]] bool init() override;

    // In the layer's coordinates.
    virtual const engine::Point& getPtClipNode() const { return m_ptClipNode; }
    virtual void setPtClipNode(const engine::Point& point) { m_ptClipNode = point; }
    // Not owned.
    virtual GuideLayerDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(GuideLayerDelegate* delegate) { m_delegate = delegate; }

    // Shows the spotlight at the point with its picture and button, at once.
    void showIn(const std::function<void()>& completion);

    engine::ClippingNode* getClipper() const { return m_clipper; }
    engine::Sprite* getStencil() const { return m_stencil; }
    engine::Sprite* getInfo() const { return m_info; }
    engine::Menu* getMenu() const { return m_menu; }

    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    void onButton(engine::Ref* sender);

private:
    engine::Point m_ptClipNode;
    GuideLayerDelegate* m_delegate = nullptr;
    // Children (the stencil is held by the clipping node).
    engine::ClippingNode* m_clipper = nullptr;
    engine::Sprite* m_stencil = nullptr;
    engine::Sprite* m_info = nullptr;
    engine::Menu* m_menu = nullptr;
};
