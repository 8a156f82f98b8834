#pragma once

#include "ui/QMLayer.h"
#include "framework/QMShareDelegate.h"

#include <functional>

namespace engine {
class Ref;
}
class FunctionLayerDelegate;
class QMButton;

// A full-window panel with two big picture buttons, recommend (the game's QR
// code to a WeChat chat) and feedback (the questionnaire page), and a return
// button reported to the listener.
class FunctionLayer : public QMLayer, public QMShareDelegate {
public:
    enum Tag : int { kRecommendTag = 1, kFeedbackTag = 2, kRateTag = 3, kReturnTag = 4 };

    [[nodiscard]] static FunctionLayer* create();

    [[nodiscard]] bool init() override;

    FunctionLayerDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(FunctionLayerDelegate* delegate) { m_delegate = delegate; }

    void hide();
    // The return button and the holders' buttons.
    void setTouchEnabled(bool enabled) override;
    // The delay is not used: each button draws its own.
    void runShowIn(float delay, std::function<void()> completion);
    void runShowOut(float delay, std::function<void()> completion);

    void ButtonDown(engine::Ref* sender);

    void onCommShareSuccess() override;
    void onCommShareFail() override;
    void onCommShareCancel() override;

    QMButton* getReturnButton() const { return m_returnButton; }

private:
    engine::Node* getButton(const char* picture, float x, int tag);
    void forEachHolder(const std::function<void(engine::Node*)>& visit) const;

    QMButton* m_returnButton = nullptr; // a child
    FunctionLayerDelegate* m_delegate = nullptr;
};
