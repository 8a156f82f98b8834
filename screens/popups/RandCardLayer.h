#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class LayerColor;
class Ref;
}
class ChannelPackNode;
class ChannelsLayerDelegate;

// A modal reveal of random decks: it dims the window, pops in and shows four
// decks half a second apart; the last one stays, and tapping it is reported
// as a tap on the shelf.
class RandCardLayer : public engine::Layer {
public:
    static constexpr int kCardTag = 1111;

    [[nodiscard]] static RandCardLayer* create();

    void onEnter() override;
    bool touchBegan(engine::Touch* touch) override;

    ChannelsLayerDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(ChannelsLayerDelegate* delegate) { m_delegate = delegate; }

    void showIn();
    void callShowRand(float dt);
    void onChannelPackClicked(engine::Ref* sender);

    ChannelPackNode* getShownCard() const;
    int getStep() const { return m_step; }

private:
    engine::LayerColor* m_dim = nullptr; // a child
    int m_step = 0;
    ChannelsLayerDelegate* m_delegate = nullptr;
};
