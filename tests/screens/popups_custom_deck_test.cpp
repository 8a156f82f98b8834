/*
 * Checks the two popups that edit the player's own deck: one takes typed words, the other lists
 * and deletes them. Both work on the deck that Player's current custom index points at, so the
 * fixture selects one before a popup is created, and the tests read the words back from Player and
 * not from the popup. Whether a change was saved is tested by destroying the Player singleton and
 * loading a new one. The fixtures build on one another through SetUp, and a subclass changes the
 * deck by setting fields before it calls the base.
 */
#include "screens_support.h"

#include "screens/popups/CustomModeLayer.h"
#include "screens/popups/QuestionLibraryLayer.h"

#include "game/Card.h"
#include "ui/KXTabelView.h"

#include "engine/base/Array.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/EditBox.h"

#include <gmock/gmock.h>

using namespace engine;
using ::testing::ElementsAre;

namespace {

// A custom deck selected on the shelf, with a file to be saved in (or not).
class CustomDeck : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Player* player = Player::shared();
        (void)player->load();
        player->save(); // a later start must not be a first launch, which clears the decks
        Card deck;
        deck.name = "我的卡";
        for (const char* word : words)
            deck.addQuestion(Question(word, "", ""));
        player->addCustomCard(deck);
        // A deck without a file name cannot be saved, which is how WordEntryWithoutFile makes the
        // save after each new word fail.
        if (withFile) {
            player->addCustomCardFiles("mine.qjs");
            ASSERT_TRUE(player->saveCustomCardsAndFiles());
        }
        // The popups edit the deck at this index, so it is set before a subclass creates one.
        player->currentCustomCardIndex = 0;
        scene = runScene();
    }
    // Looked up afresh on each call, because a pointer kept from before Player::destroyInstance()
    // would belong to the old player.
    Card* deck() const { return Player::shared()->getCustomCardAtIndex(0); }
    std::vector<std::string> deckWords() const
    {
        std::vector<std::string> out;
        for (const Question& q : deck()->getQuestions())
            out.push_back(q.word);
        return out;
    }

    // Read during CustomDeck::SetUp(), so a subclass has to fill it before calling the base; the
    // same goes for withFile.
    std::vector<const char*> words;
    bool withFile = true;
    Scene* scene = nullptr;
};

class WordEntry : public CustomDeck {
protected:
    void SetUp() override
    {
        CustomDeck::SetUp();
        entry = CustomModeLayer::create();
        ASSERT_NE(entry, nullptr);
        entry->setEventFunction([this](Ref*, CustomModeLayer::EventType event) { events.push_back(event); });
        scene->addChild(entry);
        entry->showIn([this] { shown = true; });
        // Outlasts the show-in, so each test starts with the popup at rest and its completion
        // already run.
        seconds(1.2f);
    }
    // Plays the part of the keyboard: it fills the box and then calls the return callback by hand,
    // which is where the popup takes the word.
    void type(const std::string& text)
    {
        entry->getEditBox()->setText(text);
        entry->editBoxReturn(entry->getEditBox());
    }
    CustomModeLayer* entry = nullptr;
    std::vector<CustomModeLayer::EventType> events;
    bool shown = false;
};

TEST_F(WordEntry, ConfirmedWordsJoinTheDeckAreSavedAndCounted)
{
    EXPECT_TRUE(shown);
    EXPECT_EQ(entry->getCountLabel()->getString(), "0");
    type("猫");
    // The blanks at the start, in the middle and at the end must all survive; nothing is trimmed.
    type(" 两个 词 ");
    type("猫");
    EXPECT_THAT(deckWords(), ElementsAre("猫", " 两个 词 ", "猫")) << "stored as typed, repeats allowed";
    EXPECT_EQ(entry->getEditBox()->getText(), "");
    // The box is emptied within the call, but the count label is given a frame to catch up.
    frames(1);
    EXPECT_EQ(entry->getCountLabel()->getString(), "3");
    EXPECT_THAT(getMessageBoxHistory(), ::testing::IsEmpty());

    // Dropping the singleton loses whatever was only in memory, so the three words found after
    // loading must come from the saved file.
    Player::destroyInstance();
    (void)Player::shared()->load();
    Player::shared()->loadCustomCardsAndFiles();
    ASSERT_NE(deck(), nullptr);
    EXPECT_EQ(deck()->getQuestions().size(), 3u) << "saved at once";
}

TEST_F(WordEntry, AnEmptyBoxAddsNothingAndFifteenCharactersIsTheLimit)
{
    type("");
    EXPECT_TRUE(deckWords().empty());
    // Sixteen characters, three bytes each in UTF-8. The box keeps the first fifteen, which are 45
    // bytes; a limit of fifteen bytes would have kept only five. The word that reaches the deck is
    // the shortened one.
    entry->getEditBox()->setText("一二三四五六七八九十一二三四五六");
    EXPECT_EQ(entry->getEditBox()->getText(), "一二三四五六七八九十一二三四五") << "counted in characters";
    entry->editBoxReturn(entry->getEditBox());
    EXPECT_THAT(deckWords(), ElementsAre("一二三四五六七八九十一二三四五"));
}

TEST_F(WordEntry, ButtonsReportBackDoneAndTheLibrary)
{
    // The handler is called directly with the button as sender, so this checks which event each
    // button maps to, not whether it can be touched.
    entry->onClick(entry->getBackButton(), Control::TouchUpInside);
    entry->onClick(entry->getDoneButton(), Control::TouchUpInside);
    entry->onClick(entry->getLibraryButton(), Control::TouchUpInside);
    EXPECT_THAT(events, ElementsAre(CustomModeLayer::Back, CustomModeLayer::Done, CustomModeLayer::OpenLibrary));
    bool gone = false;
    entry->showOut([&] { gone = true; });
    seconds(1.2f);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(entry->getEditBox()->isVisible());
}

class WordEntryWithoutFile : public WordEntry {
protected:
    void SetUp() override
    {
        // Must come before the base SetUp, which reads the flag while it builds the deck.
        withFile = false;
        WordEntry::SetUp();
    }
};

TEST_F(WordEntryWithoutFile, ASaveThatFailsSaysSoAndKeepsTheWord)
{
    // Adding works and the save that follows fails. The word is not rolled back, and one message
    // box tells the player.
    type("狗");
    EXPECT_THAT(deckWords(), ElementsAre("狗"));
    ASSERT_EQ(getMessageBoxHistory().size(), 1u);
    EXPECT_EQ(getMessageBoxHistory()[0].title, "保存失败");
}

class Library : public CustomDeck {
protected:
    void SetUp() override
    {
        words = {"甲", "乙", "丙"};
        CustomDeck::SetUp();
        library = QuestionLibraryLayer::create();
        ASSERT_NE(library, nullptr);
        library->setEventFunction([this](Ref*, QuestionLibraryLayer::EventType event) { events.push_back(event); });
        scene->addChild(library);
        library->showIn(nullptr);
        seconds(1.1f);
    }
    // Gives null for a row that does not exist, as the delete test checks once the deck is empty.
    // deleteButton() uses the result at once, so ask it only for rows that exist.
    TableViewCell* row(unsigned i) const { return library->getTable()->cellAtIndex(i); }
    ControlButton* deleteButton(unsigned i) const
    {
        return static_cast<ControlButton*>(row(i)->getChildByTag(CustomTableViewCell::kDeleteTag));
    }
    QuestionLibraryLayer* library = nullptr;
    std::vector<QuestionLibraryLayer::EventType> events;
};

TEST_F(Library, ListsTheDecksWordsWithTheirCount)
{
    EXPECT_EQ(library->getCountLabel()->getString(), "(你已经编辑了3个词，请不要停止创作!)");
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(static_cast<LabelTTF*>(row(0)->getChildByTag(CustomTableViewCell::kWordTag))->getString(), "甲");
    EXPECT_FALSE(deleteButton(0)->isVisible());
    EXPECT_EQ(library->getContent()->getPosition(), Point::ZERO);
}

TEST_F(Library, TappingARowTogglesItsDeleteButtonAndHidesTheOthers)
{
    // At most one delete button shows at a time: tapping row 0 opens its button, tapping row 1
    // moves it there, and tapping row 1 again leaves none. Each wait lets the button's change
    // finish before it is read.
    library->tableCellTouched(library->getTable(), row(0));
    seconds(0.4f);
    EXPECT_TRUE(deleteButton(0)->isVisible());
    library->tableCellTouched(library->getTable(), row(1));
    seconds(0.4f);
    EXPECT_FALSE(deleteButton(0)->isVisible());
    EXPECT_TRUE(deleteButton(1)->isVisible());
    library->tableCellTouched(library->getTable(), row(1));
    seconds(0.4f);
    EXPECT_FALSE(deleteButton(1)->isVisible());
}

TEST_F(Library, DeletingRemovesTheWordSavesAndReloads)
{
    // Row 1 is 乙, so 甲 and 丙 stay.
    library->onDelete(deleteButton(1), Control::TouchUpInside);
    EXPECT_THAT(deckWords(), ElementsAre("甲", "丙"));
    frames(1);
    EXPECT_EQ(library->getCountLabel()->getString(), "(你已经编辑了2个词，请不要停止创作!)");
    library->onDelete(deleteButton(0), Control::TouchUpInside);
    // Row 0 again, with no frame in between: the table reloads within the call, so the next word
    // has already moved up and has its own button.
    library->onDelete(deleteButton(0), Control::TouchUpInside);
    EXPECT_TRUE(deckWords().empty());
    EXPECT_EQ(library->getTable()->cellAtIndex(0), nullptr);
    frames(1);
    EXPECT_EQ(library->getCountLabel()->getString(), "(你已经编辑了0个词，请不要停止创作!)");

    Player::destroyInstance();
    (void)Player::shared()->load();
    Player::shared()->loadCustomCardsAndFiles();
    // An emptied deck is still a deck after loading: deck() has to find it although it holds no
    // words.
    EXPECT_TRUE(deck()->getQuestions().empty()) << "saved at once";
}

TEST_F(Library, CloseReportsTheHostAndShowOutLeavesDownwards)
{
    library->onClick(library->getCloseButton(), Control::TouchUpInside);
    EXPECT_THAT(events, ElementsAre(QuestionLibraryLayer::Close));
    library->showOut(nullptr);
    seconds(0.6f);
    // The content starts at the origin and ends one window height lower, so in a window 640 high
    // it stops at (0, -640).
    EXPECT_EQ(library->getContent()->getPosition(), Point(0, -director()->getWinSize().height));
}

} // namespace
