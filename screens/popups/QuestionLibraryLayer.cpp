/*
 * Lists the words of the player's current custom deck in a table and lets them be deleted one at a
 * time. The layer is the table's data source and delegate: the table asks it for the count and the
 * cells, and reports taps on rows. A tap on a row reveals that row's delete button, and onDelete
 * removes the question, saves and reloads the table. The deck is looked up afresh for each
 * request, so the list, the count label and the deletion all work on the same data.
 */
#include "screens/popups/QuestionLibraryLayer.h"

#include "game/Card.h"
#include "game/Player.h"
#include "ui/CallLambda.h"
#include "ui/PictureButton.h"
#include "ui/KXTabelView.h"
#include "ui/PopupSlide.h"
#include "framework/QMFunctions.h"

#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

namespace {
const Size kCellSize(800, 70);

// Null for a null cell, for a cell without a child of that tag and for a child that isn't a
// button, so callers need just one test.
ControlButton* deleteButtonOf(TableViewCell* cell)
{
    return cell ? dynamic_cast<ControlButton*>(cell->getChildByTag(CustomTableViewCell::kDeleteTag)) : nullptr;
}
} // namespace

QuestionLibraryLayer* QuestionLibraryLayer::create() { return createAutoreleased<QuestionLibraryLayer>(); }

QuestionLibraryLayer::~QuestionLibraryLayer() = default;

// May return null, which the callers treat as an empty deck. The result is used at once and not
// stored, so a change of the current index is picked up by the next call.
Card* QuestionLibraryLayer::currentDeck()
{
    Player* player = Player::shared();
    return player->getCustomCardAtIndex(player->currentCustomCardIndex);
}

bool QuestionLibraryLayer::init()
{
    if (!Layer::init())
        return false;
    m_array = Array::create();
    Size win = Director::getInstance()->getWinSize();
    // In this popup the children are placed around half the window size, so the content node works
    // in window coordinates and not in offsets from a centred origin.
    PopupFrame frame = addPopupFrame(this, 128, false);
    m_dim = frame.veil;
    m_content = frame.content;

    Scale9Sprite* background = Scale9Sprite::create("res/image/img_custom_library_bg.png");
    if (!background)
        return false;
    background->setPreferredSize(background->getOriginalSize());
    background->setPosition(Point(win.width / 2, win.height / 2));
    m_content->addChild(background);

    LabelTTF* title = LabelTTF::create("我的题库", "Arial", 60);
    title->setFontFillColor(Color3B(52, 51, 45));
    title->setPosition(Point(win.width / 2, win.height / 2 + 220));
    m_content->addChild(title);
    m_countLabel = LabelTTF::create("(目前有XX个词)", "Arial", 24);
    m_countLabel->setFontFillColor(Color3B(229, 78, 26));
    m_countLabel->setPosition(Point(win.width / 2, win.height / 2 + 170));
    m_content->addChild(m_countLabel);

    m_table = KXTabelView::create(this, Size(win.width, 400));
    if (!m_table)
        return false;
    m_table->setDirection(ScrollView::Direction::Vertical);
    m_table->setDelegate(this);
    m_table->setKXDelegate(this);
    m_table->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
    m_table->setTouchPriority(-128);
    m_table->setPosition(Point(win.width / 2 - 300, win.height / 2 - 240));
    m_content->addChild(m_table);
    // Calls back into this layer for the count and cells, so it comes after the data source and
    // delegates are set.
    m_table->reloadData();

    m_closeButton = createPictureButton("res/image/btn_close_gray.png", this,
                                        static_cast<Control::Handler>(&QuestionLibraryLayer::onClick));
    if (m_closeButton) {
        m_closeButton->setTag(kCloseTag);
        const Size box = background->getPreferredSize();
        // Half the window plus half the box is the box's upper right corner; the button's position
        // is 80 in from both edges.
        m_closeButton->setPosition(Point(win.width / 2 + box.width / 2 - 80, win.height / 2 + box.height / 2 - 80));
        m_closeButton->setTouchPriority(-128);
        m_content->addChild(m_closeButton);
    }
    scheduleUpdate();
    // Replaces the placeholder count in the label before the popup is first drawn.
    update(0);
    return true;
}

void QuestionLibraryLayer::update(float)
{
    // Takes the number from the table's own source, so the label and the rows can't disagree. The
    // null table is fine because that method ignores its argument.
    m_countLabel->setString(QMStringFromFormat("(你已经编辑了%d个词，请不要停止创作!)", static_cast<int>(numberOfCellsInTableView(nullptr))));
}

unsigned QuestionLibraryLayer::numberOfCellsInTableView(TableView*)
{
    Card* deck = currentDeck();
    return deck ? static_cast<unsigned>(deck->getQuestions().size()) : 0;
}

Size QuestionLibraryLayer::tableCellSizeForIndex(TableView*, unsigned) { return kCellSize; }

// Works in two steps: a new cell gets its line, word label and delete button only when there is
// none to reuse, then every cell, new or reused, gets the word for idx. The tags are what let the
// second step find the children again.
TableViewCell* QuestionLibraryLayer::tableCellAtIndex(TableView* table, unsigned idx)
{
    TableViewCell* cell = table->dequeueCell();
    if (!cell) {
        cell = CustomTableViewCell::create();
        if (Sprite* line = Sprite::create("res/image/img_custom_line.png")) {
            line->setPosition(Point(290, 0));
            cell->addChild(line);
        }
        LabelTTF* word = LabelTTF::create("", "Arial", 30);
        word->setFontFillColor(Color3B(89, 88, 81));
        word->setPosition(Point(290, 25));
        word->setTag(CustomTableViewCell::kWordTag);
        cell->addChild(word);
        if (ControlButton* remove = createPictureButton("res/image/btn_delete.png", this,
                                                        static_cast<Control::Handler>(&QuestionLibraryLayer::onDelete))) {
            remove->setTag(CustomTableViewCell::kDeleteTag);
            remove->setPosition(Point(600, 25));
            remove->setTouchPriority(-128);
            cell->addChild(remove);
        }
    }
    Card* deck = currentDeck();
    // With no deck or no question at this index the cell is still returned, with an empty word.
    Question* question = deck ? deck->getQuestionAtIndex(static_cast<int>(idx)) : nullptr;
    if (auto* word = dynamic_cast<LabelTTF*>(cell->getChildByTag(CustomTableViewCell::kWordTag)))
        word->setString(question ? question->word : "");
    // A reused cell may come from a row whose delete button was showing; without this the button
    // would turn up beside a different word.
    if (ControlButton* remove = deleteButtonOf(cell))
        remove->setVisible(false);
    return cell;
}

// Toggles the tapped row's delete button and hides those of the other cells, so at most one stays
// revealed.
void QuestionLibraryLayer::tableCellTouched(TableView* table, TableViewCell* cell)
{
    ControlButton* touched = deleteButtonOf(cell);
    if (!touched)
        return;
    // Read before anything changes. A button that is still fading out counts as shown, so a second
    // tap during the fade starts the fade-out again and doesn't bring the button back.
    const bool wasShown = touched->isVisible();
    if (Array* cells = table->getContainer()->getChildren()) {
        // The container may hold children that aren't cells; the cast turns those into null, and
        // deleteButtonOf passes the null on.
        for (Ref* object : *cells) {
            ControlButton* other = deleteButtonOf(dynamic_cast<TableViewCell*>(object));
            if (other && other != touched)
                other->setVisible(false);
        }
    }
    // Ends a fade left from an earlier tap, so that two fades don't drive the opacity at once.
    touched->stopAllActions();
    if (!wasShown) {
        touched->setVisible(true);
        // A button hidden by a tap on another row still has its old opacity, so without this it
        // would flash up before fading in.
        touched->setOpacity(0);
        touched->runAction(FadeIn::create(0.3f));
    } else {
        // Hide is needed after the fade: opacity 0 alone leaves isVisible true, and the next tap
        // would fade out again when it should reveal the button.
        touched->runAction(Sequence::create(FadeOut::create(0.3f), Hide::create()));
    }
}

void QuestionLibraryLayer::onDelete(Ref* sender, Control::EventType)
{
    auto* node = dynamic_cast<Node*>(sender);
    // The button is a direct child of its cell, so its parent tells which row is meant. Wrapping
    // the button in another node would make this cast fail and the tap do nothing.
    auto* cell = node ? dynamic_cast<CustomTableViewCell*>(node->getParent()) : nullptr;
    Card* deck = currentDeck();
    if (!cell || !deck)
        return;
    deck->removeQuestionAtIndex(static_cast<int>(cell->getIdx()));
    // A save that fails keeps the deletion in memory and says so.
    if (!Player::shared()->saveCustomCards())
        QMMessageBox("保存失败", "保存失败");
    // The index came from the cell, so the cells have to be assigned anew after a removal. This
    // also runs after a failed save, which keeps the table in line with the deck in memory.
    m_table->reloadData();
}

void QuestionLibraryLayer::onClick(Ref* sender, Control::EventType)
{
    auto* button = dynamic_cast<ControlButton*>(sender);
    if (button && button->getTag() == kCloseTag && m_eventFunction)
        m_eventFunction(this, Close);
}

bool QuestionLibraryLayer::touchBegan(Touch*) { return true; }

void QuestionLibraryLayer::showIn(std::function<void()> completion)
{
    // Both slides get Point::ZERO for the content, in keeping with the window coordinates its
    // children use.
    popupSlideIn(m_content, Point::ZERO, m_closeButton, m_dim, std::move(completion));
}

void QuestionLibraryLayer::showOut(std::function<void()> completion)
{
    popupSlideOut(m_content, Point::ZERO, m_dim, std::move(completion));
}
