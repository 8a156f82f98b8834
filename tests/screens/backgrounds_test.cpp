/*
 * These tests check the animated backdrops of the front screens: ghosts, star bands, cloud bands
 * and the sky that combines the bands. Nodes are first inspected as created, then added to a
 * running scene and advanced by a fixed number of frames, so that fades, drops and callbacks can
 * be checked at known moments. Frame counts just below and just above an expected duration pin
 * down when a callback fires. Random sizes and opacities are checked as ranges.
 */
#include "screens_support.h"

#include "screens/front/CloudsNode.h"
#include "screens/front/MainBackgroundLayer.h"
#include "screens/front/SkyLayer.h"
#include "screens/front/StarsNode.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Float.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/param_names.h"

using namespace engine;

namespace {

// Gives each test a running scene and the sprite frames the backdrops are built from. The frames
// are loaded first; if that fails, the fatal assertion keeps the test body from running.
class Backgrounds : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/texture/channels.plist"));
        scene = runScene();
    }

    Scene* scene = nullptr;
};

// A created backdrop is still invisible; entering the scene starts the fade. Checking opacity on
// both sides of addChild() separates the two.
TEST_F(Backgrounds, GhostsFadeInWhenTheBackdropEntersAndPulseOnTheirFeet)
{
    MainBackgroundLayer* backdrop = MainBackgroundLayer::create();
    const auto& ghosts = backdrop->getGhosts();
    for (Sprite* ghost : ghosts) {
        ASSERT_NE(ghost, nullptr);
        EXPECT_EQ(ghost->getOpacity(), 0);
    }
    // An anchor at the bottom centre keeps the feet in place while the ghost is scaled. The third
    // ghost is anchored at its middle.
    EXPECT_EQ(ghosts[0]->getAnchorPoint(), Point(0.5f, 0)); // ghost 3
    EXPECT_EQ(ghosts[1]->getAnchorPoint(), Point(0.5f, 0)); // ghost 1
    EXPECT_EQ(ghosts[2]->getAnchorPoint(), Point(0.5f, 0.5f)); // ghost 2
    // Positions are fractions of a 1136 x 640 window, here 147.68 and 32.
    EXPECT_EQ(ghosts[0]->getPosition(), Point(0.13f * 1136, 0.05f * 640));

    scene->addChild(backdrop);
    frames(20);
    for (Sprite* ghost : ghosts)
        EXPECT_EQ(ghost->getOpacity(), 255);
    frames(30);
    EXPECT_NE(ghosts[0]->getScaleX(), 1) << "still pulsing";
    EXPECT_EQ(ghosts[0]->getPosition(), Point(0.13f * 1136, 0.05f * 640)) << "feet stay on the ground line";
}

// The showIn callback comes between frame 15 and frame 25, and once. The showOut callback has
// still not come after 145 frames, so callers can't wait for it.
TEST_F(Backgrounds, ShowInCompletesAfterTheLastGhostButShowOutNever)
{
    MainBackgroundLayer* backdrop = MainBackgroundLayer::create();
    scene->addChild(backdrop);
    int shownIn = 0;
    int shownOut = 0;
    backdrop->showIn([&] { ++shownIn; });
    backdrop->showOut([&] { ++shownOut; });
    frames(15);
    EXPECT_EQ(shownIn, 0);
    frames(10);
    EXPECT_EQ(shownIn, 1);
    frames(120);
    EXPECT_EQ(shownOut, 0);
}

// A star size, a band width and the item count expected for them.
struct BandCase {
    TQStarSize size;
    float windows; // band width in window widths
    std::size_t items;

    // GoogleTest finds this by argument lookup and prints it for a failing case in place of raw
    // bytes.
    friend void PrintTo(const BandCase& c, std::ostream* os)
    {
        *os << (c.size == TQStarSizeSmall ? "small" : "lantern") << " stars over " << c.windows << " windows";
    }
};

class StarBands : public Backgrounds, public ::testing::WithParamInterface<BandCase> {};

// The expected counts follow from 9 small stars or 4 lanterns per window: 1.2 x 9 = 10.8 gives 11,
// 1.8 x 4 = 7.2 gives 7, and 0.05 x 9 = 0.45 gives 0. An empty band is still a valid node, not
// null.
TEST_P(StarBands, ItemsPerWindowWidthRoundedToTheNearestWhole)
{
    StarsNode* band = StarsNode::createWithStarSize(GetParam().size, GetParam().windows * 1136);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->getItems().size(), GetParam().items);
}

// The sky's smallest band is size 0 over 0.6 x (width + 2 W) >= 1.2 W.
INSTANTIATE_TEST_SUITE_P(Sizes, StarBands,
                         ::testing::Values(BandCase{TQStarSizeSmall, 1, 9}, BandCase{TQStarSizeLantern, 1, 4},
                                           BandCase{TQStarSizeSmall, 1.2f, 11}, BandCase{TQStarSizeLantern, 1.8f, 7},
                                           BandCase{TQStarSizeSmall, 0.05f, 0}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // width goes through caseName() first.
                             return std::string(info.param.size == TQStarSizeSmall ? "Small" : "Lantern") + "Over" +
                                    testsupport::caseName(info.param.windows) + "Windows";
                         });

// The clouds must reach the far end of a 3000 wide band.
TEST_F(Backgrounds, CloudsCoverTheirBandSideBySide)
{
    CloudsNode* band = CloudsNode::create(TQCloudDepthNear, 3000);
    ASSERT_NE(band, nullptr);
    ASSERT_FALSE(band->getClouds().empty());
    float reach = 0;
    for (Sprite* cloud : band->getClouds()) {
        // Each cloud carries its own resting scale in its user object, so the scale can be
        // animated and still be found again.
        auto* values = dynamic_cast<Dictionary*>(cloud->getUserObject());
        ASSERT_NE(values, nullptr);
        Float* scale = values->at<Float>(CloudsNode::kDefaultScaleKey);
        ASSERT_NE(scale, nullptr);
        EXPECT_GE(scale->getValue(), 0.8f);
        EXPECT_LT(scale->getValue(), 1.0f);
        EXPECT_GE(cloud->getOpacity(), 127);
        EXPECT_LT(cloud->getOpacity(), 178);
        // Left edge plus scaled width gives the cloud's right edge. The value is overwritten on
        // each pass, so the last cloud in the list decides, which relies on left-to-right order.
        reach = cloud->getPositionX() + cloud->getContentSize().width * scale->getValue();
    }
    EXPECT_GE(reach, 3000);
}

// Goes through hide() and then runShowIn(), checking the hidden state in between because the
// entrance starts from it.
TEST_F(Backgrounds, SkyHidesAndShowsItsBandsAndCompletesAfterOneAndAHalfSeconds)
{
    SkyLayer* sky = SkyLayer::create(1136);
    ASSERT_NE(sky, nullptr);
    ASSERT_EQ(sky->getStarBands().size(), 2u);
    ASSERT_EQ(sky->getCloudBands().size(), 2u);
    EXPECT_EQ(sky->getGradient()->getTexture()->getTexParameters().wrapS, Texture2D::Wrap::Repeat);
    // At least 1.2 windows of small stars: 1.2 x 9 = 10.8, rounded to 11.
    EXPECT_GE(sky->getStarBands()[0]->getItems().size(), 11u);
    scene->addChild(sky);
    sky->hide();
    EXPECT_EQ(sky->getGradient()->getOpacity(), 0);
    for (Sprite* item : sky->getStarBands()[1]->getItems())
        EXPECT_EQ(item->getPositionY(), 320);
    for (Sprite* cloud : sky->getCloudBands()[0]->getClouds())
        EXPECT_EQ(cloud->getScale(), 0);

    bool done = false;
    sky->runShowIn(0, [&] { done = true; });
    EXPECT_EQ(audioCalls("playEffect", "res/sound/Star Show.m4a"), 1);
    // At 60 frames a second 1.5 s is 90 frames, so the callback must still be missing at 85 and
    // present at 95.
    frames(85);
    EXPECT_FALSE(done);
    frames(10);
    EXPECT_TRUE(done);
    frames(60); // every star has dropped (at most 0.3 + 1 + 0.6 s) and sways
    EXPECT_EQ(sky->getGradient()->getOpacity(), 255);
    for (StarsNode* band : sky->getStarBands())
        for (Sprite* item : band->getItems()) {
            // Swaying keeps the items moving, so their height is checked as a range with one unit
            // of leeway at each end.
            EXPECT_GE(item->getPositionY(), -1);
            EXPECT_LE(item->getPositionY(), 31);
        }
    // Clouds return to their resting scale of at least 0.8; 0.79 leaves room for rounding.
    for (CloudsNode* band : sky->getCloudBands())
        for (Sprite* cloud : band->getClouds())
            EXPECT_GE(cloud->getScale(), 0.79f);
}

} // namespace
