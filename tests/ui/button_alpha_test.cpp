/*
 * Tests how buttons and touch areas use their pictures: which pixels take a touch, and which frame
 * shows while held. The fixture paints a small texture with known alpha values, cuts two frames
 * from it and registers them by name. The mask tests then ask the button directly whether a point
 * hits, while the area test sends injected touches through a running scene. A GL view is needed
 * because the mask comes from drawing the picture.
 */
#include "touch_recorder.h"
#include "ui_support.h"

#include "ui/QMButton.h"

#include "engine/input/InputInjection.h"
#include "engine/input/Touch.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <vector>

using namespace engine;
using namespace engine::input;
using uitest::Clicks;

namespace {

// Two 8 x 8 frames of one texture: "a" with its left half at alpha 64 and
// its right half at 65; "b" opaque.
class ButtonPictures : public uitest::UiGLTest {
protected:
    void SetUp() override
    {
        UiGLTest::SetUp();
        std::vector<unsigned char> rgba(16 * 8 * 4, 0);
        // Writes only the alpha byte, the fourth of each pixel; the colours stay 0. For x = 5, y =
        // 1 the index is (16 + 5) * 4 + 3 = 87, and that byte becomes 65.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                rgba[static_cast<std::size_t>((y * 16 + x) * 4 + 3)] = x < 4 ? 64 : x < 8 ? 65 : 255;
        Image* image = Image::createWithRawData(rgba.data(), 16, 8, true);
        ASSERT_NE(image, nullptr);
        texture = Texture2D::createWithImage(image);
        ASSERT_NE(texture.get(), nullptr);
        frameA = SpriteFrame::createWithTexture(texture.get(), Rect(0, 0, 8, 8));
        frameB = SpriteFrame::createWithTexture(texture.get(), Rect(8, 0, 8, 8));
        // Cached under these names because the buttons look their frames up by name.
        SpriteFrameCache::getInstance()->addSpriteFrame(frameA.get(), "ui_test_a.png");
        SpriteFrameCache::getInstance()->addSpriteFrame(frameB.get(), "ui_test_b.png");
        clicks = new Clicks();
        // The RefPtr now holds the recorder alone, so it lasts as long as the fixture.
        clicks->release();
    }
    void TearDown() override
    {
        // The cache is shared by the whole program, so the names are taken out again before the
        // next test adds its own frames.
        SpriteFrameCache::getInstance()->removeSpriteFrameByName("ui_test_a.png");
        SpriteFrameCache::getInstance()->removeSpriteFrameByName("ui_test_b.png");
        UiGLTest::TearDown();
    }
    // Asks the hit test alone: nothing is pressed and no callback runs.
    bool hits(QMButton* button, float x, float y)
    {
        Touch touch(1, Point(x, y));
        return button->isTouchInside(&touch);
    }

    RefPtr<Texture2D> texture;
    RefPtr<SpriteFrame> frameA;
    RefPtr<SpriteFrame> frameB;
    RefPtr<Clicks> clicks;
};

TEST_F(ButtonPictures, AlphaTouchMissesAt64AndHitsAt65)
{
    QMButton* button = QMButton::buttonWithSpriteFrameName("ui_test_a.png", -128, clicks.get(),
                                                           qmtouch_selector(Clicks::onClick), 0.9f);
    ASSERT_NE(button, nullptr);
    button->setPosition(Point(100, 100)); // 96..104 both ways
    EXPECT_TRUE(hits(button, 97, 100)) << "the rectangle test before the mask";

    button->setIsAlphaTouch(true);
    ASSERT_TRUE(button->hasAlphaMask());
    // The button's left edge is at 96, so x = 97 falls in column 1, with alpha 64, and misses.
    // Column 6, at x = 102, has alpha 65 and hits. The point at 105 lies outside the rectangle
    // altogether.
    EXPECT_FALSE(hits(button, 97, 100));
    EXPECT_TRUE(hits(button, 102, 100));
    EXPECT_FALSE(hits(button, 105, 100));
    // Building the mask must leave the button's placement as it was.
    EXPECT_EQ(button->getPosition(), Point(100, 100));
    EXPECT_EQ(button->getAnchorPoint(), Point(0.5f, 0.5f));
}

TEST_F(ButtonPictures, BuildingTheMaskOfAHiddenButtonKeepsItHidden)
{
    QMButton* button = QMButton::buttonWithSpriteFrameName("ui_test_a.png", -128, clicks.get(),
                                                           qmtouch_selector(Clicks::onClick), 0.9f);
    button->setPosition(Point(100, 100));
    // Hidden before the mask is asked for, so the mask has to be drawn from an invisible button
    // without showing it afterwards.
    button->setVisible(false);
    button->setIsAlphaTouch(true);
    EXPECT_FALSE(button->isVisible());
    ASSERT_TRUE(button->hasAlphaMask());
    EXPECT_TRUE(hits(button, 102, 100)) << "the picture was drawn for the mask all the same";
}

TEST_F(ButtonPictures, AreaShowsTheSelectedFrameWhileHeld)
{
    Scene* scene = runScene();
    QMTouchableSpriteSimple* area = QMTouchableSpriteSimple::touchableLayerWithSpriteFrameName(
        "ui_test_a.png", -128, clicks.get(), qmtouch_selector(Clicks::onClick));
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->getSprite(), nullptr);
    EXPECT_EQ(area->getSprite()->getTag(), QMTouchableSpriteSimple::kSpriteTag);
    EXPECT_EQ(area->getContentSize(), Size(8, 8));
    // With its anchor at the corner the area covers 50..58 both ways, so the touches at (54, 54)
    // land in its middle.
    area->setAnchorPoint(Point(0, 0));
    area->setPosition(Point(50, 50));
    area->setNormalFrameName("ui_test_a.png");
    area->setSelectedFrameName("ui_test_b.png");
    scene->addChild(area);

    injectTouchBegan(1, 54, 54);
    frames(1);
    EXPECT_TRUE(area->getSprite()->isFrameDisplayed(frameB.get()));
    // Released far outside: the normal frame must return, and the target must not be called.
    injectTouchEnded(1, 300, 300);
    frames(1);
    EXPECT_TRUE(area->getSprite()->isFrameDisplayed(frameA.get())) << "restored after a release outside";
    EXPECT_TRUE(clicks->senders.empty());

    area->setSelectedFrameName("");
    injectTouchBegan(1, 54, 54);
    frames(1);
    EXPECT_TRUE(area->getSprite()->isFrameDisplayed(frameA.get()));
    // Released inside this time, so the target is called. One sender in total confirms that the
    // earlier release outside added none.
    injectTouchEnded(1, 54, 54);
    frames(1);
    EXPECT_EQ(clicks->senders.size(), 1u);
}

} // namespace
