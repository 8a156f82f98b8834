#pragma once

#include "screens/front/CoverMenuLayer.h"

#include "engine/scene/Layer.h"

#include <functional>

namespace engine {
class Ref;
}
class ExitLayer;
class MainBackgroundLayer;
class QMMessage;

// The cover (title) screen: the animated backdrop, the cover menu and the
// back-key exit layer. Its title music starts a second after it enters.
class CoverLayer : public engine::Layer {
public:
    static constexpr int kExitLayerZ = 200;

    [[nodiscard]] static CoverLayer* create();

    [[nodiscard]] bool init() override;
    void onEnter() override;
    void onExit() override;

    void showIn(std::function<void()> completion);
    void showOut(std::function<void()> completion);
    void onCoverMenuEvent(engine::Ref* sender, CoverMenuLayer::EventType event);
    void onEnterForeground(QMMessage* message);

    MainBackgroundLayer* getBackground() const { return m_background; }
    CoverMenuLayer* getMenu() const { return m_menu; }
    ExitLayer* getExitLayer() const { return m_exitLayer; }

private:
    MainBackgroundLayer* m_background = nullptr; // children
    CoverMenuLayer* m_menu = nullptr;
    ExitLayer* m_exitLayer = nullptr;
};
