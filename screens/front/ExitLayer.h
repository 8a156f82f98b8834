#pragma once

#include "engine/scene/Layer.h"

#include <functional>

namespace engine {
class Menu;
class Ref;
class Sprite;
}
class QMTouchableSpriteSimple;

// The invisible layer (z-order 200 on the cover, the main screen and the
// friends' stage) that hands the back key to the Java side's quit flow. It
// also carries a yes/no quit dialog that nothing opens at present.
class ExitLayer : public engine::Layer {
public:
    static constexpr int kShowInTag = 10;
    static constexpr int kShowOutTag = 11;

    [[nodiscard]] static ExitLayer* create();

    [[nodiscard]] bool init() override;
    void keyBackClicked() override;

    void showIn();
    void showOut();
    void onYesButtonTouch(engine::Ref* sender);
    void onNoButtonTouch(engine::Ref* sender);
    void onUploadingAlertDown(bool cancelled);

    engine::Sprite* getDialogBox() const { return m_box; }
    engine::Menu* getDialogMenu() const { return m_menu; }
    QMTouchableSpriteSimple* getTouchArea() const { return m_touchArea; }

private:
    void showInLater(float dt);
    bool isAnimating() const;

    QMTouchableSpriteSimple* m_touchArea = nullptr; // children
    engine::Sprite* m_box = nullptr;
    engine::Menu* m_menu = nullptr;
};
