/*
 * These tests cover the layer that opens a deck's card over the shelf, turns it to host a round
 * and puts it back. The calls build on each other: createEntrance() makes the card, runShowIn()
 * opens it, addPlayLayer() and runPlayShowIn() bring in the round, runPlayShowOut() removes the
 * round but keeps the card, and runShowBack() closes it. Button taps leave the layer through its
 * delegate, here a recorder, so a tap on play or close starts no flight by itself. Times just
 * before and after each flight's end check its callback.
 */
#include "screens_support.h"

#include "screens/main/ChannelPackNode.h"
#include "screens/main/PackEntranceLayer.h"
#include "screens/main/PackEntranceLayerDelegate.h"
#include "screens/main/PackCover.h"

#include "engine/text/LabelTTF.h"

#include "game/MetaData.h"

#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/EditBox.h"

#include <algorithm>

using namespace engine;

namespace {

// Writes down each delegate call by name, so a test can compare both the calls and their order.
struct Calls : PackEntranceLayerDelegate {
    void onPlay(PackEntranceLayer*) override { seen.push_back("play"); }
    void onPurchaseCard(PackEntranceLayer*) override { seen.push_back("purchaseCard"); }
    void onEditCard(PackEntranceLayer*) override { seen.push_back("edit"); }
    void onClose(PackEntranceLayer*) override { seen.push_back("close"); }
    void onUpdateOnline(PackEntranceLayer*) override { seen.push_back("update"); }
    void onPurchaseChannel(PackEntranceLayer*) override { seen.push_back("purchaseChannel"); }
    std::vector<std::string> seen;
};

class CardLayer : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        scene = runScene();
        (void)Player::shared()->load();
        // The shelf is offset from the scene's origin, so a deck's position differs from its place
        // in the window, and the layer has to convert between the two.
        shelf = Node::create();
        shelf->setPosition(Point(0, 320));
        scene->addChild(shelf);
        layer = PackEntranceLayer::create();
        // The recorder is a fixture member and so stays alive through the whole test body.
        layer->setDelegate(&calls);
        scene->addChild(layer, 10);
    }
    // Puts a deck on the shelf. With a custom card the deck is made from that model and the name
    // is ignored, so it may be null.
    ChannelPackNode* deckCard(const char* name, int type, Card* custom = nullptr)
    {
        ChannelPackNode* deck = custom ? ChannelPackNode::createWithModel(custom)
                                       : ChannelPackNode::createWithChannelName(name);
        deck->packType = type;
        deck->setPosition(Point(300, -10));
        shelf->addChild(deck);
        return deck;
    }

    Scene* scene = nullptr;
    Node* shelf = nullptr;
    PackEntranceLayer* layer = nullptr;
    Calls calls;
};

// Opens, taps and closes one card, and checks that the layer is empty again and the deck is back
// where it was.
TEST_F(CardLayer, OpensInHalfASecondAndClosesBackOntoTheDeckCard)
{
    ChannelPackNode* deck = deckCard(MetaData::kRandomDeckName, 2);
    layer->createEntrance(deck);
    PackEntrance* card = layer->getEntrance();
    ASSERT_NE(card, nullptr);
    int opened = 0;
    // A 0.2 s delay plus the half second flight ends at 0.7 s: the callback is still missing a
    // little after 0.6 s and present after about 0.77 s.
    layer->runShowIn(0.2f, [&] { ++opened; });
    frames(1);
    EXPECT_TRUE(card->getCoverNode()->isVisible());
    seconds(0.6f);
    EXPECT_EQ(opened, 0);
    seconds(0.15f);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(card->getBackNode()->isVisible());
    EXPECT_FALSE(card->getIsFront());
    // The open card is scaled to 540 / 640 = 0.84375.
    EXPECT_NEAR(card->getScale(), 540.0f / 640, 1e-4f);
    EXPECT_EQ(layer->getNameBox(), nullptr); // not a custom deck

    tapNode(card->getButton(3));
    tapNode(card->getButton(1));
    // The recorder does nothing but note the taps, so the card is still open for runShowBack()
    // below.
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"play", "close"}));

    int closed = 0;
    layer->runShowBack(0, [&] { ++closed; });
    seconds(0.8f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(layer->getEntrance(), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 1u); // only the layer's debug draw node is left
    EXPECT_EQ(deck->getPosition(), Point(300, -10));
}

// A round comes and goes while the card stays, so another round can start from the same card.
TEST_F(CardLayer, RoundFlightsHostThePlayFaceAndKeepTheCard)
{
    ChannelPackNode* deck = deckCard(MetaData::kRandomDeckName, 2);
    layer->createEntrance(deck);
    layer->runShowIn(0, nullptr);
    seconds(0.6f);
    PackEntrance* card = layer->getEntrance();
    Node* round = Node::create();
    // The round is handed over before the flight starts, as it sits on the play face during the
    // turn.
    layer->addPlayLayer(round);
    bool in = false;
    layer->runPlayShowIn(0, [&] { in = true; });
    seconds(1.3f);
    ASSERT_TRUE(in);
    EXPECT_TRUE(card->getPlayNode()->isVisible());
    // The play face undoes the card's scale, so their product is 1: a card at scale 2 would need a
    // face at 0.5. Rotation is undone the same way, with a sum of 0.
    EXPECT_NEAR(card->getScale() * card->getPlayNode()->getScale(), 1, 1e-4f);
    EXPECT_NEAR(card->getRotation() + card->getPlayNode()->getRotation(), 0, 1e-3f);
    EXPECT_EQ(round->getParent(), card->getPlayNode());

    bool out = false;
    layer->runPlayShowOut(0, [&] { out = true; });
    seconds(0.9f);
    EXPECT_TRUE(out);
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(layer->getEntrance(), card);
    // The round has been taken off the play face, so the test does not use its pointer after this.
    EXPECT_EQ(card->getPlayNode()->getChildrenCount(), 0u);
    // The hidden card is shown again at once, before a frame has run. A null callback is allowed.
    layer->runPlayShowIn(0, nullptr);
    EXPECT_TRUE(card->isVisible());
}

// The round screen is a window-sized layer placed by its centre; on the play
// face it must end up covering the window exactly.
TEST_F(CardLayer, TheRoundScreenFillsTheWindowOnceTheCardHasTurned)
{
    ChannelPackNode* deck = deckCard(MetaData::kRandomDeckName, 2);
    layer->createEntrance(deck);
    layer->runShowIn(0, nullptr);
    seconds(0.6f);
    Size win = Director::getInstance()->getWinSize();
    LayerColor* round = LayerColor::create(Color4B(0, 0, 0, 255));
    // Layers ignore their anchor point by default; without this line the centre anchor would not
    // affect the position.
    round->ignoreAnchorPointForPosition(false);
    round->setAnchorPoint(Point(0.5f, 0.5f));
    layer->addPlayLayer(round);
    layer->runPlayShowIn(0, nullptr);
    seconds(1.3f);
    const Point low = round->convertToWorldSpace(Point(0, 0));
    const Point high = round->convertToWorldSpace(Point(win.width, win.height));
    // Minimum and maximum are compared because a turned face may swap the corners. One unit of
    // error is allowed.
    EXPECT_NEAR(std::min(low.x, high.x), 0, 1);
    EXPECT_NEAR(std::min(low.y, high.y), 0, 1);
    EXPECT_NEAR(std::max(low.x, high.x), win.width, 1);
    EXPECT_NEAR(std::max(low.y, high.y), win.height, 1);
}

// Follows a new name from the edit box into the player's card and onto the cover label.
TEST_F(CardLayer, CustomDeckNameBoxRenamesTheDeck)
{
    Player* player = Player::shared();
    Card custom;
    custom.type = 1;
    player->addCustomCard(custom);
    player->currentCustomCardIndex = 0;
    ChannelPackNode* deck = deckCard(nullptr, 3, &player->getCustomCards()[0]);
    // The card was given no name, so the cover shows the default one.
    EXPECT_EQ(deck->getCover()->getNameLabel()->getString(), "我的题卡");
    layer->createEntrance(deck);
    layer->runShowIn(0, nullptr);
    seconds(0.6f);
    EditBox* box = layer->getNameBox();
    ASSERT_NE(box, nullptr);
    frames(1);
    EXPECT_EQ(box->getPlaceHolder(), "好名字是成功的一半");
    EXPECT_EQ(box->getMaxLength(), 12);
    // Thirteen characters go in and twelve stay. The limit counts characters, not bytes: in UTF-8
    // the twelve take 36 bytes.
    box->setText("一二三四五六七八九十一二三");
    EXPECT_EQ(EditBox::characterCount(box->getText()), 12u);
    // Called by hand in place of the keyboard's return key; this is the step that stores the name.
    layer->editBoxReturn(box);
    EXPECT_EQ(player->getCustomCards()[0].name, "一二三四五六七八九十一二");
    EXPECT_EQ(deck->getCover()->getNameLabel()->getString(), "一二三四五六七八九十一二");
    layer->runShowBack(0, nullptr);
    // The name box goes as soon as closing starts, before a frame has run.
    EXPECT_EQ(layer->getNameBox(), nullptr);
}

} // namespace
