/*
 * Declares a popup that its host drives through showIn and showOut and that answers through one
 * event function. Buttons lead to onClick and the keyboard to editBoxReturn; only the buttons
 * produce events, while entered words go straight into the deck.
 */
#pragma once

#include "screens/main/MainMenuPopup.h"

#include "engine/scene/Layer.h"
#include "engine/widgets/Control.h"
#include "engine/widgets/EditBoxDelegate.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class ControlButton;
class EditBox;
class LabelTTF;
class LayerColor;
class Scale9Sprite;
class Sprite;
}
struct Card;

// The custom deck's word entry: each word typed and confirmed joins the deck
// selected on the shelf and is saved at once, then flies into the question
// library button, whose badge counts the deck's words.
class CustomModeLayer : public engine::Layer, public engine::EditBoxDelegate, public MainMenuPopup {
public:
    // These values differ from the tags below: the library button has tag 0 but sends OpenLibrary,
    // which is 2. onClick maps one to the other, so a tag must not be cast to an event.
    enum EventType : int { Back = 0, Done = 1, OpenLibrary = 2 };
    using EventFunction = std::function<void(engine::Ref* sender, EventType event)>;
    enum Tag : int { kLibraryTag = 0, kBackTag = 1, kDoneTag = 2 };
    // Given to the edit box as its limit. The placeholder text in init spells out the same 15, so
    // the two have to change together.
    static constexpr int kMaxCharacters = 15;

    [[nodiscard]] static CustomModeLayer* create();

    [[nodiscard]] bool init() override;
    void update(float dt) override;

    // Replaces the previous function. While none is set, button clicks are ignored.
    void setEventFunction(EventFunction function) { m_eventFunction = std::move(function); }
    void showIn(std::function<void()> completion) override;
    void showOut(std::function<void()> completion) override;
    void onClick(engine::Ref* sender, engine::Control::EventType event);
    void editBoxReturn(engine::EditBox* editBox) override;

    engine::EditBox* getEditBox() const { return m_editBox; }
    engine::LabelTTF* getCountLabel() const { return m_countLabel; }
    engine::ControlButton* getLibraryButton() const { return m_libraryButton; }
    engine::ControlButton* getBackButton() const { return m_backButton; }
    engine::ControlButton* getDoneButton() const { return m_doneButton; }
    engine::Node* getContent() const { return m_content; }

private:
    engine::ControlButton* makeButton(const char* picture, int tag, const engine::Point& position);
    engine::EditBox* makeEditBox(const engine::Size& frameSize) const;
    // The nodes that fade in and out with the popup.
    std::vector<engine::Node*> fadingNodes() const;
    // Expects the word to be in the deck already; it only animates.
    void flyWord(const std::string& word);
    static Card* currentDeck();

    engine::LayerColor* m_dim = nullptr;
    // Parent of the background, the pieces, the buttons and the flying copies.
    engine::Node* m_content = nullptr;
    engine::Sprite* m_title = nullptr;
    engine::Sprite* m_bottom = nullptr;
    engine::Sprite* m_leftFigure = nullptr;
    engine::Sprite* m_rightFigure = nullptr;
    // Null when its picture cannot be loaded; the badge and the count are then null too.
    engine::ControlButton* m_libraryButton = nullptr;
    engine::Sprite* m_badge = nullptr;
    engine::LabelTTF* m_countLabel = nullptr;
    engine::Sprite* m_editFrame = nullptr;
    // Never null after a successful init, which is why showIn and showOut do not test it.
    engine::EditBox* m_editBox = nullptr;
    engine::ControlButton* m_backButton = nullptr;
    engine::ControlButton* m_doneButton = nullptr;
    EventFunction m_eventFunction;
};
