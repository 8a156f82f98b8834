#pragma once

#include "screens/main/MainMenuPopup.h"

#include "engine/scene/Layer.h"
#include "engine/widgets/Control.h"
#include "framework/QMShareDelegate.h"

#include <array>
#include <functional>

namespace engine {
class ControlButton;
class LabelTTF;
class LayerColor;
class Scale9Sprite;
class Sprite;
}

// The missions popup: watch the tutorial video (+50 once), praise the game
// (+30 once, while the review switch is on) and recommend it on WeChat
// moments (+20 a share, ten a day). A row shows its go button while the
// mission is open and a finished mark once it is done.
class MissionListLayer : public engine::Layer, public QMShareDelegate, public MainMenuPopup {
public:
    enum EventType : int { Close = 0 };
    using EventFunction = std::function<void(engine::Ref* sender, EventType event)>;
    enum Tag : int { kCloseTag = 0, kTutorialTag = 1, kPraiseTag = 2, kRecommendTag = 3 };
    static constexpr int kRows = 3;

    [[nodiscard]] static MissionListLayer* create();

    [[nodiscard]] bool init() override;
    void update(float dt) override;

    void setEventFunction(EventFunction function) { m_eventFunction = std::move(function); }
    void showIn(std::function<void()> completion) override;
    void showOut(std::function<void()> completion) override;

    void onClick(engine::Ref* sender, engine::Control::EventType event);
    void playTutorialVideo();
    void praise();
    void recommend();

    void onCommShareSuccess() override;
    void onCommShareFail() override;
    void onCommShareCancel() override;

    engine::ControlButton* getGoButton(int row) const { return m_goButtons[static_cast<std::size_t>(row)]; }
    engine::Sprite* getFinishedMark(int row) const { return m_finishedMarks[static_cast<std::size_t>(row)]; }
    engine::LabelTTF* getRewardLabel(int row) const { return m_rewardLabels[static_cast<std::size_t>(row)]; }
    engine::Node* getRow(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    engine::ControlButton* getCloseButton() const { return m_closeButton; }
    engine::Node* getContent() const { return m_content; }

private:
    engine::ControlButton* makeButton(const char* picture, int tag);
    void buildRow(int row, float y, float width);

    engine::LayerColor* m_dim = nullptr;       // a child
    engine::Node* m_content = nullptr;         // a child
    engine::Scale9Sprite* m_background = nullptr;
    std::array<engine::Node*, kRows> m_rows{};
    std::array<engine::LabelTTF*, kRows> m_rewardLabels{};
    std::array<engine::Sprite*, kRows> m_finishedMarks{};
    std::array<engine::ControlButton*, kRows> m_goButtons{};
    engine::ControlButton* m_closeButton = nullptr;
    EventFunction m_eventFunction;
};
