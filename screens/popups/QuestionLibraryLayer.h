#pragma once

#include "screens/main/MainMenuPopup.h"
#include "ui/KXTableViewDelegate.h"

#include "engine/scene/Layer.h"
#include "engine/widgets/Control.h"
#include "engine/widgets/TableViewCell.h"
#include "engine/widgets/TableViewDataSource.h"

#include <functional>

namespace engine {
class Array;
class ControlButton;
class LabelTTF;
class LayerColor;
}
struct Card;
class KXTabelView;

// One row of the library: the separator, the word (tag 100) and its delete
// button (tag 101).
class CustomTableViewCell : public engine::TableViewCell {
public:
    static constexpr int kWordTag = 100;
    static constexpr int kDeleteTag = 101;
    [[nodiscard]] static CustomTableViewCell* create() { return engine::createAutoreleased<CustomTableViewCell>(); }
};

// "我的题库": the words of the custom deck selected on the shelf, in a table;
// a tap on a row shows its delete button, which removes the word and saves
// the deck at once.
class QuestionLibraryLayer : public engine::Layer,
                             public engine::TableViewDataSource,
                             public KXTableViewDelegate,
                             public MainMenuPopup {
public:
    enum EventType : int { Close = 0 };
    using EventFunction = std::function<void(engine::Ref* sender, EventType event)>;
    static constexpr int kCloseTag = 0;

    [[nodiscard]] static QuestionLibraryLayer* create();

    ~QuestionLibraryLayer() override;
    [[nodiscard]] bool init() override;
    void update(float dt) override;

    void setEventFunction(EventFunction function) { m_eventFunction = std::move(function); }
    void showIn(std::function<void()> completion) override;
    void showOut(std::function<void()> completion) override;

    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellDidSlide(KXTabelView*, engine::TableViewCell*) override {}

    // The popup claims what reaches it and does nothing else with it.
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch*) override {}
    void touchEnded(engine::Touch*) override {}
    void touchCancelled(engine::Touch*) override {}

    void onDelete(engine::Ref* sender, engine::Control::EventType event);
    void onClick(engine::Ref* sender, engine::Control::EventType event);

    KXTabelView* getTable() const { return m_table; }
    engine::LabelTTF* getCountLabel() const { return m_countLabel; }
    engine::ControlButton* getCloseButton() const { return m_closeButton; }
    engine::Node* getContent() const { return m_content; }

private:
    static Card* currentDeck();

    engine::RefPtr<engine::Array> m_array;
    engine::LayerColor* m_dim = nullptr;
    engine::Node* m_content = nullptr;
    KXTabelView* m_table = nullptr;
    engine::LabelTTF* m_countLabel = nullptr;
    engine::ControlButton* m_closeButton = nullptr;
    EventFunction m_eventFunction;
};
