#pragma once

#include "engine/scene/Layer.h"

#include <functional>

namespace engine {
class LabelTTF;
class Ref;
class Scale9Sprite;
}

// Offers to unlock a deck for its price in pills, with close and confirm.
class CardUnlockLayer : public engine::Layer {
public:
    enum EventType : int { Close = 0, Confirm = 1 };
    using EventFunction = std::function<void(CardUnlockLayer* sender, EventType event)>;
    static constexpr int kDefaultPrice = 250;

    // Null when the layer cannot be built.
    [[nodiscard]] static CardUnlockLayer* create(int price = kDefaultPrice);

    [[nodiscard]] bool initWithPrice(int price);

    void setEventFunction(EventFunction function) { m_eventFunction = std::move(function); }
    void showIn(std::function<void()> completion);
    void showOut(std::function<void()> completion);
    void onClick(engine::Ref* sender);

    engine::Scale9Sprite* getBox() const { return m_box; }
    engine::LabelTTF* getPriceLabel() const { return m_priceLabel; }
    engine::LabelTTF* getBalanceLabel() const { return m_balanceLabel; }

private:
    engine::Scale9Sprite* m_box = nullptr;     // a child
    engine::LabelTTF* m_priceLabel = nullptr;  // in the box
    engine::LabelTTF* m_balanceLabel = nullptr; // in the box
    EventFunction m_eventFunction;
};
