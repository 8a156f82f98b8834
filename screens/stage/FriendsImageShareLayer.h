/*
 * Declares a layer that receives touches, button events, share results and the foreground message,
 * and keeps the result in flags between the last two. The user of the layer sets a delegate, which
 * supplies the picture, and then adds the layer to a scene.
 */
#pragma once

#include "framework/QMShareDelegate.h"

#include "engine/scene/Layer.h"
#include "engine/widgets/Control.h"

namespace engine {
class ControlButton;
class Sprite;
}
class FriendsImageShareLayerDelegate;
class QMMessage;

// The friends' stage's share chooser: a panel with WeChat chat and moments.
// The outcome of a share is told when the game comes back to the front.
class FriendsImageShareLayer : public engine::Layer, public QMShareDelegate {
public:
    static constexpr int kRewardPills = 10;
    // Compared with the mission manager's count of shares; FriendsScene uses the same limit to
    // decide whether the reward tip on its share button is visible.
    static constexpr int kRewardedSharesADay = 3;

    [[nodiscard]] static FriendsImageShareLayer* create();

    [[nodiscard]] bool init() override;
    void onEnter() override;
    void onExit() override;

    // Without a delegate the buttons do nothing, as there is no picture to share.
    void setDelegate(FriendsImageShareLayerDelegate* delegate) { m_delegate = delegate; }

    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    void onClickWX(engine::Ref* sender, engine::Control::EventType event);
    void onClickWXFriend(engine::Ref* sender, engine::Control::EventType event);
    void onShareSuccess() {}

    void onCommShareSuccess() override;
    void onCommShareFail() override;
    void onCommShareCancel() override;
    void onEnterForeground(QMMessage* message);

    engine::Sprite* getPanel() const { return m_panel; }
    engine::ControlButton* getChatButton() const { return m_chatButton; }
    engine::ControlButton* getMomentsButton() const { return m_momentsButton; }

private:
    engine::ControlButton* makeButton(const char* picture, float x, engine::Control::Handler action);
    void share(int scene);
    void close();

    engine::Sprite* m_panel = nullptr;
    engine::ControlButton* m_chatButton = nullptr;
    engine::ControlButton* m_momentsButton = nullptr;
    FriendsImageShareLayerDelegate* m_delegate = nullptr;
    // Set by success and failure, not by cancel; the foreground handler shows a message only when
    // this is set.
    bool m_resultReported = false;
    bool m_rewardGiven = false;
    bool m_shareFailed = false;
    // Set once and never reset, because a closing layer goes on to be removed.
    bool m_closing = false;
};
