/*
 * Checks two helpers that build engine objects: an animation assembled from cached sprite frames,
 * and an outline sprite added behind a text label. The animation tests fill the shared frame
 * cache, build under one name and compare frame order by pointer. The label test needs a GL
 * context and is skipped without one. It first checks that the label's own properties survive,
 * then draws the outline alone into a texture and inspects its pixels.
 */
#include "framework/QMFunctions.h"

#include "engine/actions/Animation.h"
#include "engine/actions/AnimationCache.h"
#include "engine/actions/AnimationFrame.h"
#include "engine/base/Array.h"
#include "engine/render/GLView.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelTTF.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class CachedAnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 1; i <= 3; ++i) {
            std::string name = "walk" + std::to_string(i) + ".png";
            // The rectangles start at x 10, 20 and 30, but the tests tell frames apart by pointer.
            // m_frames takes no reference of its own.
            auto* frame = engine::SpriteFrame::create("walk.png", engine::Rect(float(i) * 10, 0, 10, 10));
            m_frames.push_back(frame);
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
        }
    }
    void TearDown() override
    {
        // Both caches are shared by the whole program, so entries left here would be found by
        // later tests.
        for (int i = 1; i <= 3; ++i)
            engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("walk" + std::to_string(i) + ".png");
        engine::AnimationCache::getInstance()->removeAnimation("walk");
    }

    // The frames of the cached animation, as indexes into m_frames.
    std::vector<int> order(engine::Animation* animation) const
    {
        std::vector<int> indexes;
        for (engine::Ref* item : *animation->getFrames()) {
            engine::Ref* frame = static_cast<engine::AnimationFrame*>(item)->getSpriteFrame();
            // Adds one to the position, so the numbers match the file names: the first stored
            // frame, walk1.png, is reported as 1. A frame that is not in m_frames adds nothing.
            for (std::size_t i = 0; i < m_frames.size(); ++i)
                if (m_frames[i] == frame)
                    indexes.push_back(int(i) + 1);
        }
        return indexes;
    }

    std::vector<engine::SpriteFrame*> m_frames;
};

} // namespace

TEST_F(CachedAnimationTest, FramesInOrderReversedAndPingPong)
{
    struct Case {
        bool pingPong;
        bool reverse;
        std::vector<int> frames;
    };
    // Ping-pong appends the reversed run to the forward one, so the last frame comes twice in a
    // row.
    const Case cases[] = {
        {false, false, {1, 2, 3}},
        {false, true, {3, 2, 1}},
        {true, false, {1, 2, 3, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        engine::Animation* animation = QMMakeCachedAnimation("walk%d.png", 1, 3, 0.1f, "walk", c.pingPong, c.reverse);
        ASSERT_NE(animation, nullptr);
        // Each pass builds under the same name, so the cache has to hand out the newest animation
        // and not the one from the pass before.
        EXPECT_EQ(engine::AnimationCache::getInstance()->getAnimation("walk"), animation);
        EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.1f);
        EXPECT_EQ(order(animation), c.frames) << c.pingPong << c.reverse;
    }
    // Frames missing from the cache are left out.
    EXPECT_EQ(order(QMMakeCachedAnimation("walk%d.png", 2, 5, 0.1f, "walk", false, false)), (std::vector<int>{2, 3}));
}

TEST(LabelStrokeTest, OutlineSpriteBehindTheTextAndLabelRestored)
{
    // The final 0 keeps a driver already chosen in the environment. It has to be set before the
    // view is created below.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    static engine::RefPtr<engine::GLView> view(engine::GLView::create(engine::GLView::Mode::Headless));
    if (!view)
        GTEST_SKIP() << "no headless GL context";
    ASSERT_TRUE(view->makeCurrent());

    // Position, colour, opacity and visibility are all given distinctive values, so that a
    // property the helper changes and fails to put back will show.
    engine::LabelTTF* label = engine::LabelTTF::create("I", "Arial", 40);
    label->setPosition(engine::Point(100, 80));
    label->setColor(engine::Color3B{10, 20, 30});
    label->setOpacity(90);
    label->setVisible(false);
    const engine::BlendFunc blend = label->getBlendFunc();

    QMAddStrokeToLabel(label, 3, engine::Color3B{255, 0, 0}, 200);

    EXPECT_EQ(label->getPosition(), engine::Point(100, 80));
    EXPECT_EQ(label->getColor(), (engine::Color3B{10, 20, 30}));
    EXPECT_EQ(label->getOpacity(), 90);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(label->getBlendFunc(), blend);

    ASSERT_EQ(label->getChildrenCount(), 1u);
    auto* stroke = dynamic_cast<engine::Sprite*>(label->getChildren()->objectAtIndex(0));
    ASSERT_NE(stroke, nullptr);
    // A negative order draws the child before its parent's own text, which puts the outline behind
    // it.
    EXPECT_EQ(stroke->getZOrder(), -1);
    // The opacity argument goes to the sprite; the label keeps its 90.
    EXPECT_EQ(stroke->getOpacity(), 200);
    const engine::Size content = label->getContentSize();
    // A child's position is relative to the label's own space, so half the content size centres
    // the outline on the text.
    EXPECT_EQ(stroke->getPosition(), engine::Point(content.width / 2, content.height / 2));

    // Draw the outline alone: red around the glyph, clear inside it.
    int width = int(stroke->getContentSize().width);
    int height = int(stroke->getContentSize().height);
    engine::RenderTexture* probe = engine::RenderTexture::create(width, height);
    ASSERT_NE(probe, nullptr);
    // Full opacity makes the alpha read back a measure of the outline's coverage alone, instead of
    // being scaled by 200/255.
    stroke->setOpacity(255);
    // The position relative to the label means nothing in the probe, which is as large as the
    // sprite, so the sprite is moved to the middle to fit exactly.
    stroke->setPosition(engine::Point(float(width) / 2, float(height) / 2));
    // Clearing to transparent black means that any alpha found later was drawn by the outline.
    probe->beginWithClear(0, 0, 0, 0);
    stroke->visit();
    probe->end();
    std::vector<unsigned char> rgba(std::size_t(width) * std::size_t(height) * 4);
    ASSERT_TRUE(probe->readPixels(rgba.data()));

    int strongest = 0;
    std::size_t at = 0;
    // Steps four bytes per pixel and looks at the fourth, alpha. at ends on the red byte of the
    // most opaque pixel, so at + 1 is its green.
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        if (rgba[i + 3] > strongest) {
            strongest = rgba[i + 3];
            at = i;
        }
    EXPECT_GT(strongest, 128);
    EXPECT_GT(rgba[at], 128) << "red";
    EXPECT_LT(rgba[at + 1], 40);
    // Row times width plus column, times four bytes: in a 20 by 50 probe this is (25 * 20 + 10) *
    // 4 = 2040. The stem of the letter "I" runs through the centre, so the alpha must be low
    // there.
    std::size_t centre = (std::size_t(height / 2) * std::size_t(width) + std::size_t(width / 2)) * 4;
    EXPECT_LT(rgba[centre + 3], 60) << "the glyph itself is cut out";
}
