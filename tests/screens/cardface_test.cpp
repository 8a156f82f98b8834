/*
 * These tests open single deck cards, without the layer that normally flies them in, and check the
 * controls on the back face. The deck's type decides which buttons and which time menu a card
 * gets. Taps on the card go out as events, which the fixture collects, or change the deck
 * directly, as the round length does. Some checks change the shared Player's cards or pills and
 * then let a frame pass for the card to notice.
 */
#include "screens_support.h"

#include "screens/main/ChannelPackNode.h"
#include "screens/main/PackEntrance.h"

#include "game/MetaData.h"
#include "ui/RadioMenu.h"

#include "engine/scene/Scene.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/MenuItem.h"

using namespace engine;

namespace {

// Collects the events of all cards opened in a test into one list, in the order they arrive.
class CardFace : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        scene = runScene();
        (void)Player::shared()->load();
    }
    // Puts a card with its back face showing in the middle of the scene. The type is set before
    // the card is created from the deck, and one frame is run so the card has updated once.
    PackEntrance* open(ChannelPackNode* deck, int type)
    {
        deck->packType = type;
        // The deck node is not added to the scene, so this reference keeps it alive for the test.
        decks.push_back(deck);
        PackEntrance* card = PackEntrance::createWithChannelPack(deck);
        card->setEventFunction([this](PackEntrance*, PackEntrance::EventType e) { events.push_back(e); });
        card->setPosition(Point(568, 320));
        card->showEntranceNode(TQEntranceNodeTypeBack);
        scene->addChild(card);
        frames(1);
        return card;
    }
    // Probes tags 0 to 5 and returns those that exist, in ascending order, so the result compares
    // directly with a literal list.
    std::vector<int> buttons(PackEntrance* card)
    {
        std::vector<int> tags;
        for (int tag = 0; tag <= 5; ++tag)
            if (card->getButton(tag))
                tags.push_back(tag);
        return tags;
    }

    Scene* scene = nullptr;
    std::vector<RefPtr<ChannelPackNode>> decks;
    std::vector<int> events;
};

// Buttons are told apart by tag. Of the four kinds in the table the random deck alone has a time
// menu; the custom deck, opened separately, has a third button.
TEST_F(CardFace, EachKindShowsItsButtons)
{
    Card custom;
    custom.type = 1;
    Player::shared()->addCustomCard(custom);
    struct Case { const char* name; int type; std::vector<int> buttons; bool timeMenu; } cases[] = {
        {MetaData::kTutorialDeckName, 1, {1, 3}, false},
        {MetaData::kRandomDeckName, 2, {1, 3}, true},
        {MetaData::kCustomEntranceName, 4, {0, 1}, false},
        {"online", 5, {1, 4}, false},
    };
    for (const Case& c : cases) {
        ChannelPackNode* deck = c.type == 5 ? ChannelPackNode::createWithChannelName(c.name, "http://127.0.0.1:1/x.png", "2M")
                                            : ChannelPackNode::createWithChannelName(c.name);
        PackEntrance* card = open(deck, c.type);
        EXPECT_EQ(buttons(card), c.buttons) << c.name;
        EXPECT_EQ(card->getTimeMenu() != nullptr, c.timeMenu) << c.name;
    }
    PackEntrance* card = open(ChannelPackNode::createWithModel(&Player::shared()->getCustomCards()[0]), 3);
    EXPECT_EQ(buttons(card), (std::vector<int>{1, 2, 3}));
    // No words yet: play is off until the first word arrives.
    EXPECT_FALSE(card->getButton(3)->isEnabled());
    // The question is added to the player's card, not to the open one. The deck was made from a
    // pointer to that card, so the next frame can enable play.
    Player::shared()->getCustomCards()[0].addQuestion(Question{});
    frames(1);
    EXPECT_TRUE(card->getButton(3)->isEnabled());
}

// An open card must hold its own reference to its deck, since the shelf may drop the deck at any
// time.
TEST_F(CardFace, AnOpenCustomDeckOutlivesTheShelfRemakingItsCard)
{
    Card custom;
    custom.type = 1;
    Player::shared()->addCustomCard(custom);
    PackEntrance* card = open(ChannelPackNode::createWithModel(&Player::shared()->getCustomCards()[0]), 3);
    // The shelf drops its custom decks' cards and makes new ones while this
    // one is open; the open card goes on updating from its own.
    decks.clear();
    // Two frames give pending releases time to happen before the model is changed.
    frames(2);
    Player::shared()->getCustomCards()[0].addQuestion(Question{});
    frames(1);
    EXPECT_TRUE(card->getButton(3)->isEnabled());
    // Reading the deck through the card shows that it is still there after the test's own
    // reference has gone.
    EXPECT_EQ(card->getPackNode()->packType, ChannelPackNode::kCustomDeck);
}

// Opening the card resets the deck to 90 s, even from a valid 300. After that each tap must set
// the length and leave one item selected.
TEST_F(CardFace, RoundLengthKeepsOneChoiceAndStartsAt90)
{
    ChannelPackNode* deck = ChannelPackNode::createWithChannelName(MetaData::kRandomDeckName);
    deck->setGameCNT(300);
    PackEntrance* card = open(deck, 2);
    EXPECT_EQ(deck->getGameCNT(), 90);
    RadioMenu* menu = card->getTimeMenu();
    ASSERT_NE(menu, nullptr);
    // Tag 200 comes last because it is selected from the start; in this order each tap is a real
    // change.
    struct Case { int tag; int seconds; } cases[] = {{201, 180}, {202, 300}, {200, 90}};
    for (const Case& c : cases) {
        auto* item = static_cast<Node*>(menu->getChildByTag(c.tag));
        tapNode(item);
        EXPECT_EQ(deck->getGameCNT(), c.seconds);
        EXPECT_EQ(menu->getSelectedItem_(), item);
        int selected = 0;
        // Adding up the selected flags catches an old choice that stayed lit, which
        // getSelectedItem_() alone would not show.
        for (int tag = 200; tag <= 202; ++tag)
            selected += static_cast<MenuItem*>(menu->getChildByTag(tag))->isSelected();
        EXPECT_EQ(selected, 1) << c.tag;
    }
}

// The limit for button 0 lies at 100 pills: 99 is refused with a notice on the card and no event,
// while 100 sends event 1.
TEST_F(CardFace, PillLimitsRefuseOnTheCard)
{
    PackEntrance* entrance = open(ChannelPackNode::createWithChannelName(MetaData::kCustomEntranceName), 4);
    Player::shared()->setPills(99);
    tapNode(entrance->getButton(0));
    EXPECT_TRUE(events.empty());
    seconds(0.4f);
    // The child with tag 100 is the notice. It is fully visible 0.4 s after the tap and gone 3.4 s
    // later.
    EXPECT_EQ(entrance->getButton(0)->getChildByTag(100)->getOpacity(), 255);
    seconds(3.4f);
    EXPECT_EQ(entrance->getButton(0)->getChildByTag(100)->getOpacity(), 0);
    Player::shared()->setPills(100);
    tapNode(entrance->getButton(0));
    EXPECT_EQ(events, (std::vector<int>{1}));
    tapNode(entrance->getButton(1));
    // Button 1 sends event 0, so button tags and event numbers are not the same.
    EXPECT_EQ(events, (std::vector<int>{1, 0}));
    EXPECT_TRUE(logged("custom_card_click_buy"));
}

} // namespace
