/*
 * Tests two touchable sprites: one switches between an on and an off picture, the other shows a
 * press as a different frame or as an animation. SetUp cuts four frames out of one texture and
 * files them by name in the shared frame cache, where the factories that take names find them, and
 * place() puts a sprite at (100, 100). Injected touches then have two visible results: the frame
 * displayed, and the count in Taps, the target of the tap selector.
 */
#include "ui_support.h"

#include "ui/QMTouchableSpriteWithAnimation.h"
#include "ui/QMTouchableSpriteWithSwitch.h"

#include "engine/actions/Animation.h"
#include "engine/base/Array.h"
#include "engine/input/InputInjection.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <vector>

using namespace engine;
using namespace engine::input;

namespace {

struct Taps : Ref {
    int taps = 0;
    void onTap(Ref*) { ++taps; }
};

// Four 10 x 10 frames of one picture: "ts_a.png" to "ts_d.png".
class TouchSpriteTest : public uitest::UiGLTest {
protected:
    void SetUp() override
    {
        UiGLTest::SetUp();
        // 64 x 16 opaque white pixels of 4 bytes. The four pictures look alike, so the tests tell
        // them apart by frame and not by colour.
        std::vector<unsigned char> rgba(64 * 16 * 4, 255);
        m_texture = Texture2D::createWithImage(Image::createWithRawData(rgba.data(), 64, 16, false));
        const char* names[] = {"ts_a.png", "ts_b.png", "ts_c.png", "ts_d.png"};
        for (int i = 0; i < 4; ++i) {
            // The frames start at x 0, 16, 32 and 48; the last ends at 58, inside the 64. m_frames
            // holds plain pointers and relies on the cache to keep the frames alive until
            // TearDown.
            m_frames.push_back(
                SpriteFrame::createWithTexture(m_texture.get(), Rect(16.0f * static_cast<float>(i), 0, 10, 10)));
            SpriteFrameCache::getInstance()->addSpriteFrame(m_frames.back(), names[i]);
        }
        scene = runScene();
    }
    void TearDown() override
    {
        // The cache is shared, so these names would otherwise still be there for the next test.
        for (const char* name : {"ts_a.png", "ts_b.png", "ts_c.png", "ts_d.png"})
            SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
        UiGLTest::TearDown();
    }
    template <class T>
    T* place(T* area)
    {
        // With the anchor in force and set to the corner, the area reaches up and right from (100,
        // 100) by its size: 40 x 40 covers 100 to 140. The frame drawn at the end lets it enter
        // the scene before it is touched.
        area->ignoreAnchorPointForPosition(false);
        area->setAnchorPoint(Point(0, 0));
        area->setPosition(Point(100, 100));
        scene->addChild(area);
        frames(1);
        return area;
    }

    Scene* scene = nullptr;
    RefPtr<Texture2D> m_texture;
    std::vector<SpriteFrame*> m_frames;
};

TEST_F(TouchSpriteTest, SwitchShowsOneOfTwoPicturesAndTaps)
{
    Taps taps;
    QMTouchableSpriteWithSwitch* dot = QMTouchableSpriteWithSwitch::switchSpriteWithFrameName(
        Size(10, 10), -128, "ts_a.png", "ts_b.png", &taps, qmtouch_selector(Taps::onTap));
    ASSERT_NE(dot, nullptr);
    EXPECT_FALSE(dot->isOn());
    EXPECT_FALSE(dot->getOnSprite()->isVisible());
    EXPECT_TRUE(dot->getOffSprite()->isVisible());
    dot->switchOn();
    EXPECT_TRUE(dot->getOnSprite()->isVisible());
    EXPECT_FALSE(dot->getOffSprite()->isVisible());
    dot->switchTo(false);
    EXPECT_FALSE(dot->isOn());
    // One missing picture is enough for the factory to return null.
    EXPECT_EQ(QMTouchableSpriteWithSwitch::switchSpriteWithFrameName(Size(10, 10), -128, "ts_a.png", "missing.png",
                                                                     nullptr, nullptr),
              nullptr);

    place(dot);
    injectTap(1, 105, 105);
    frames(1);
    EXPECT_EQ(taps.taps, 1);
}

TEST_F(TouchSpriteTest, FrameFormShowsThePressedFrameAndCallsOnReleaseInside)
{
    Taps taps;
    QMTouchableSpriteWithAnimation* area = place(QMTouchableSpriteWithAnimation::spriteWithFrameName(
        Size(40, 40), -128, "ts_a.png", "ts_b.png", &taps, qmtouch_selector(Taps::onTap)));
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->getSprite()->isFrameDisplayed(m_frames[0]));

    injectTouchBegan(1, 110, 110);
    frames(1);
    EXPECT_TRUE(area->isPressed());
    EXPECT_TRUE(area->getSprite()->isFrameDisplayed(m_frames[1]));
    // Released outside: nothing changes.
    injectTouchEnded(1, 300, 300);
    frames(1);
    EXPECT_EQ(taps.taps, 0);
    EXPECT_TRUE(area->isPressed());

    // A full touch inside ends the pressed state that the first one left behind; the release point
    // differs from the start but is still within 100 to 140.
    injectTouchBegan(2, 110, 110);
    injectTouchEnded(2, 120, 120);
    frames(1);
    EXPECT_EQ(taps.taps, 1);
    EXPECT_FALSE(area->isPressed());
    EXPECT_TRUE(area->getSprite()->isFrameDisplayed(m_frames[0]));

    // A touch outside is refused.
    injectTap(3, 20, 20);
    frames(1);
    EXPECT_EQ(taps.taps, 1);
}

TEST_F(TouchSpriteTest, AnimationFormPlaysTheTouchAnimationBeforeCalling)
{
    Taps taps;
    Array* normalFrames = Array::create();
    normalFrames->addObject(m_frames[0]);
    normalFrames->addObject(m_frames[1]);
    Array* touchFrames = Array::create();
    touchFrames->addObject(m_frames[2]);
    touchFrames->addObject(m_frames[3]);
    Animation* normal = Animation::createWithSpriteFrames(normalFrames, 0.1f);
    Animation* touch = Animation::createWithSpriteFrames(touchFrames, 0.1f);
    QMTouchableSpriteWithAnimation* area = QMTouchableSpriteWithAnimation::spriteWithAnimation(
        Size(40, 40), -128, normal, touch, &taps, qmtouch_selector(Taps::onTap));
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->isIgnoreAnchorPointForPosition());
    place(area);
    // The normal animation loops, so either of its two frames may be showing.
    frames(3);
    EXPECT_TRUE(area->getSprite()->isFrameDisplayed(m_frames[0]) || area->getSprite()->isFrameDisplayed(m_frames[1]));

    injectTap(1, 110, 110);
    // Two frames are about 0.03 s, still within the first 0.1 s picture of the touch animation. It
    // lasts 2 * 0.1 s or 12 frames, so the 12 drawn after this check take it past its end.
    frames(2);
    EXPECT_TRUE(area->getSprite()->isFrameDisplayed(m_frames[2]));
    EXPECT_EQ(taps.taps, 0) << "the call waits for the touch animation";
    frames(12);
    EXPECT_EQ(taps.taps, 1);
    // Back to the looping normal animation.
    EXPECT_TRUE(area->getSprite()->isFrameDisplayed(m_frames[0]) || area->getSprite()->isFrameDisplayed(m_frames[1]));
    // The one action is the normal loop: the touch animation is gone and no second loop runs
    // beside it.
    EXPECT_EQ(area->getSprite()->numberOfRunningActions(), 1u);
}

} // namespace
