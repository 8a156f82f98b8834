#pragma once

#include "screens/main/MainMenuPopup.h"

#include "engine/scene/Layer.h"
#include "engine/widgets/Control.h"
#include "engine/widgets/ScrollView.h"

#include "utils/RapidJson.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class ControlButton;
class LabelTTF;
class LayerColor;
class Scale9Sprite;
class Sprite;
}

// The strip of new decks: one swallowing handler at -128, so a drag on it
// never reaches the shelf below.
class PackUpdateScrollView : public engine::ScrollView {
public:
    [[nodiscard]] static PackUpdateScrollView* create(const engine::Size& viewSize);
    void registerWithTouchDispatcher() override;
};

// The new-decks offer: on Wi-Fi a strip of the new decks' pictures and
// names, otherwise a short notice; its update button starts the download.
class PackUpdateLayer : public engine::Layer, public MainMenuPopup {
public:
    enum EventType : int { Close = 0, Update = 1 };
    using EventFunction = std::function<void(engine::Ref* sender, EventType event)>;
    enum Tag : int { kCloseTag = 1, kUpdateTag = 2 };

    struct NewDeck {
        std::string name;
        std::string url;
    };
    struct Offer {
        std::string size;
        std::vector<NewDeck> decks;
    };
    // What the version reply announces. The reply comes from a server: a
    // missing or mistyped "size" is empty, entries of "new_cards" without a
    // text "name" and "url" are skipped.
    static Offer readOffer(const rapidjson::Value& reply);

    [[nodiscard]] static PackUpdateLayer* create();

    [[nodiscard]] bool init() override;

    void setEventFunction(EventFunction function) { m_eventFunction = std::move(function); }
    void showIn(std::function<void()> completion) override;
    void showOut(std::function<void()> completion) override;
    void onClick(engine::Ref* sender, engine::Control::EventType event);
    // Reads the updater's last version reply and shows it.
    void updateUI();
    void showOffer(const Offer& offer, bool wifi);
    // The host passes touches here; the offer claims them.
    bool onTouchBegan(engine::Touch* touch) override;

    engine::LabelTTF* getTextLabel() const { return m_text; }
    PackUpdateScrollView* getStrip() const { return m_strip; }
    engine::ControlButton* getUpdateButton() const { return m_updateButton; }
    engine::ControlButton* getCloseButton() const { return m_closeButton; }
    engine::Scale9Sprite* getLargeBackground() const { return m_largeBackground; }
    engine::Scale9Sprite* getSmallBackground() const { return m_smallBackground; }

private:
    engine::ControlButton* makeButton(const char* picture, int tag);
    void fillStrip(const std::vector<NewDeck>& decks);

    engine::LayerColor* m_dim = nullptr;
    engine::Node* m_content = nullptr;
    engine::Scale9Sprite* m_largeBackground = nullptr;
    engine::Scale9Sprite* m_smallBackground = nullptr;
    engine::Sprite* m_title = nullptr;
    engine::LabelTTF* m_text = nullptr;
    PackUpdateScrollView* m_strip = nullptr;
    engine::ControlButton* m_updateButton = nullptr;
    engine::ControlButton* m_closeButton = nullptr;
    EventFunction m_eventFunction;
};
