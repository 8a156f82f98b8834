/*
 * Checks a row of deck cards: where they rest, what a tap or a drag does, and how they fly out and
 * back. The Shelf fixture loads a fresh player, and makeShelf builds a ChannelsLayer whose taps go
 * to a recording delegate. Custom decks are added to the player before makeShelf is called, so
 * that the layout includes them. The last test needs no shelf: it compares CameraHelper::setOrbit
 * with a finished OrbitCamera action, which should leave a camera at the same eye point.
 */
#include "screens_support.h"

#include "screens/main/CameraHelper.h"
#include "screens/main/ChannelPackNode.h"
#include "screens/main/ChannelsLayer.h"
#include "screens/main/ChannelsLayerDelegate.h"

#include "game/MetaData.h"

#include "engine/actions/OrbitCamera.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/scene/Scene.h"

#include <cmath>

using namespace engine;

namespace {

struct Taps : ChannelsLayerDelegate {
    void onChannelsPackClicked(ChannelPackNode* pack) override { tapped.push_back(pack); }
    std::vector<ChannelPackNode*> tapped;
};

class Shelf : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        // The base drops the old player and points the files at an empty directory, so the player
        // must be loaded after it.
        ScreensTest::SetUp();
        scene = runScene();
        (void)Player::shared()->load();
    }
    ChannelsLayer* makeShelf()
    {
        ChannelsLayer* shelf = ChannelsLayer::create();
        shelf->setDelegate(&taps);
        scene->addChild(shelf);
        frames(1);
        return shelf;
    }
    static float homeX(ChannelPackNode* card) { return card->getDefaultPoint().x; }
    static int index(ChannelPackNode* card)
    {
        // Works just for cards whose user object is a Dictionary holding an Integer under "index";
        // the cast itself checks nothing.
        return static_cast<Dictionary*>(card->getUserObject())->at<Integer>("index")->getValue();
    }

    Scene* scene = nullptr;
    Taps taps;
};

TEST_F(Shelf, LaysOutSpecialCardsAndListInOrder)
{
    ChannelsLayer* shelf = makeShelf();
    // 640 / 1.68 / 1.68 is about 226.76, and four such cards leave 1136 - 907.03 = 228.97, or
    // 57.24 of padding each. Width plus padding is thus 284, a quarter of the 1136 point width.
    const float w = 640 / 1.68f / 1.68f;
    EXPECT_NEAR(shelf->getPackWidth(), 226.76f, 0.01f);
    EXPECT_NEAR(shelf->getPackPadding(), (1136 - 4 * w) / 4, 0.01f);
    const float step = shelf->getPackWidth() + shelf->getPackPadding();

    auto* tutorial = shelf->getDictionary()->at<ChannelPackNode>(MetaData::kTutorialDeckName);
    auto* random = shelf->getDictionary()->at<ChannelPackNode>(MetaData::kRandomDeckName);
    auto* entrance = shelf->getDictionary()->at<ChannelPackNode>(MetaData::kCustomEntranceName);
    ASSERT_TRUE(tutorial && random && entrance);
    // The packType values seen in these tests are 0 for a listed deck, 1 for the tutorial, 2 for
    // random, 3 for a custom deck and 4 for the entrance.
    EXPECT_EQ(tutorial->packType, 1);
    EXPECT_EQ(random->packType, 2);
    EXPECT_EQ(entrance->packType, 4);
    EXPECT_NEAR(homeX(tutorial), 227.86f, 0.05f);
    EXPECT_FLOAT_EQ(tutorial->getDefaultPoint().y, 60);
    EXPECT_NEAR(homeX(random), homeX(tutorial) + step, 0.01f);
    EXPECT_EQ(tutorial->getZOrder(), 1000);
    EXPECT_EQ(random->getZOrder(), 999);

    Player* player = Player::shared();
    const int count = player->getChannelsCount(1);
    ASSERT_GT(count, 0);
    float x = homeX(random);
    // Each card lies one below its left neighbour; the loop decrements before comparing, so the
    // first listed deck is expected at 998.
    int z = 999;
    for (int i = 0; i < count; ++i) {
        auto* card = shelf->getDictionary()->at<ChannelPackNode>(player->getChannelName(1, i));
        ASSERT_NE(card, nullptr) << i;
        x += step;
        EXPECT_NEAR(homeX(card), x, 0.01f) << i;
        EXPECT_EQ(index(card), i);
        EXPECT_EQ(card->getZOrder(), --z);
        EXPECT_EQ(card->packType, 0);
    }
    // No custom decks: the entrance comes 20 points after the last deck.
    EXPECT_NEAR(homeX(entrance), x + step + 20, 0.01f);
    EXPECT_FLOAT_EQ(entrance->getDefaultPoint().y, -12);
    EXPECT_NEAR(shelf->getLayoutWidth(), homeX(entrance) + step, 0.01f);

    // Choosing the current list again keeps the very same cards.
    shelf->updateTargetDict(1);
    EXPECT_EQ(shelf->getDictionary()->at<ChannelPackNode>(MetaData::kTutorialDeckName), tutorial);
}

TEST_F(Shelf, CustomDecksFollowTheListAndThreeHideTheEntrance)
{
    Player* player = Player::shared();
    // The empty name in the middle shows that a nameless deck still gets its own card, found by
    // its place in the custom pack array.
    for (const char* name : {"a", "", "c"}) {
        Card deck;
        deck.name = name;
        deck.type = 1;
        player->addCustomCard(deck);
    }
    ChannelsLayer* shelf = makeShelf();
    ASSERT_EQ(shelf->getCustomPacks()->count(), 3u);
    auto* entrance = shelf->getDictionary()->at<ChannelPackNode>(MetaData::kCustomEntranceName);
    // The entrance card still exists in the dictionary; it is hidden by having no parent.
    EXPECT_EQ(entrance->getParent(), nullptr);
    auto* second = static_cast<ChannelPackNode*>(shelf->getCustomPacks()->objectAtIndex(1));
    EXPECT_EQ(second->packType, 3);
    EXPECT_EQ(second->getTag(), 201);
    EXPECT_EQ(second->getChannelName(), "");
    const float step = shelf->getPackWidth() + shelf->getPackPadding();
    auto* third = static_cast<ChannelPackNode*>(shelf->getCustomPacks()->objectAtIndex(2));
    // Without an entrance the width ends one step plus 20 points after the third deck, which saves
    // the further step the entrance takes in the other layout.
    EXPECT_NEAR(shelf->getLayoutWidth(), homeX(third) + step + 20, 0.01f);

    tapNode(second);
    ASSERT_EQ(taps.tapped.size(), 1u);
    EXPECT_EQ(taps.tapped[0], second);
    EXPECT_EQ(player->currentCustomCardIndex, 1);
}

// A drag past 10 points is no tap; exactly 10 still is.
TEST_F(Shelf, DragBeyondThresholdIsNoTap)
{
    ChannelsLayer* shelf = makeShelf();
    auto* random = shelf->getDictionary()->at<ChannelPackNode>(MetaData::kRandomDeckName);
    Point at = random->convertToWorldSpace(Point(random->getContentSize().width / 2, random->getContentSize().height / 2));
    // Recorded taps are not cleared between cases, so the expected total runs 1, 1, 1. The last
    // case drags left to show that distance counts in both directions.
    struct Case { float dx; size_t taps; } cases[] = {{10.0f, 1}, {10.5f, 0}, {-30.0f, 0}};
    size_t expected = 0;
    for (const Case& c : cases) {
        input::injectTouchBegan(1, at.x, at.y);
        // A frame after each injected touch delivers began, moved and ended one at a time.
        frames(1);
        input::injectTouchMoved(1, at.x + c.dx, at.y);
        frames(1);
        input::injectTouchEnded(1, at.x + c.dx, at.y);
        frames(1);
        expected += c.taps;
        EXPECT_EQ(taps.tapped.size(), expected) << c.dx;
    }
    EXPECT_TRUE(logged("home_click_random_card"));
}

TEST_F(Shelf, FlyOutLeavesCardsAtCentreAndFlyInBringsThemHome)
{
    ChannelsLayer* shelf = makeShelf();
    auto* tutorial = shelf->getDictionary()->at<ChannelPackNode>(MetaData::kTutorialDeckName);
    bool done = false;
    shelf->runShowOut(0, [&] { done = true; });
    seconds(2);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(tutorial->getScale(), 0);
    // The middle of the 1136 by 640 view, turned into shelf space because card positions are
    // relative to the shelf.
    Point centre = shelf->convertToNodeSpace(Point(568, 320));
    EXPECT_NEAR(tutorial->getPositionX(), centre.x, 0.01f);
    done = false;
    shelf->runShowIn(0, [&] { done = true; });
    seconds(2);
    EXPECT_TRUE(done);
    // getscale, with a small s, gives the scale the card rests at, while getScale is the node's
    // current one, which was 0 after flying out.
    EXPECT_NEAR(tutorial->getScale(), tutorial->getscale(), 1e-4f);
    EXPECT_NEAR(tutorial->getPositionX(), homeX(tutorial), 0.01f);
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("hasEnteredCardSelecting", false));
}

TEST(CameraHelperTest, MatchesOrbitCameraEndState)
{
    // The values are pairs of a start and a change, so {2, 1, ...} ends at radius 3. EXPECT_NEAR
    // fails on NaN, so the NAN row passes just when both sides replace the missing starts with
    // real numbers.
    struct Case { float r, dr, z, dz, a, da; } cases[] = {
        {1, 0, 0, 90, 0, 25}, {1, 0, 180, -90, 30, -30}, {2, 1, 45, 10, -60, 100},
        {NAN, 0, NAN, 30, NAN, 40}};
    for (const Case& c : cases) {
        RefPtr<Node> byAction(Node::create());
        RefPtr<Node> byHelper(Node::create());
        // Start both somewhere off the rest position.
        CameraHelper::setOrbit(byAction->getCamera(), 1, 0, 30, 0, 20, 0);
        CameraHelper::setOrbit(byHelper->getCamera(), 1, 0, 30, 0, 20, 0);
        RefPtr<OrbitCamera> action(OrbitCamera::create(1, c.r, c.dr, c.z, c.dz, c.a, c.da));
        action->startWithTarget(byAction.get());
        // With a duration of 1, this single update takes the action straight to its end.
        action->update(1);
        CameraHelper::setOrbit(byHelper->getCamera(), c.r, c.dr, c.z, c.dz, c.a, c.da);
        float ax, ay, az, hx, hy, hz;
        byAction->getCamera()->getEyeXYZ(&ax, &ay, &az);
        byHelper->getCamera()->getEyeXYZ(&hx, &hy, &hz);
        EXPECT_NEAR(ax, hx, 1e-12f);
        EXPECT_NEAR(ay, hy, 1e-12f);
        EXPECT_NEAR(az, hz, 1e-12f);
        float radius, zenith, azimuth;
        CameraHelper::sphericalRadius(byHelper->getCamera(), &radius, &zenith, &azimuth);
        if (!std::isnan(c.r)) {
            EXPECT_NEAR(radius, c.r + c.dr, 1e-3f);
        }
    }
}

} // namespace
