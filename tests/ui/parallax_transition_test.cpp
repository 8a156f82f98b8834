/*
 * Checks a parallax node, a table of scene transitions picked by index or by random draw, and an
 * off-screen render texture. The table is tested from several sides: the class and settings each
 * index gives, the index drawn from a seeded generator, the state of both scenes after the
 * handover, and the pixels drawn along the way. The first two compare against one hand-written
 * list of expectations, so a change to the table has to be made there too. The picture tests run
 * the director against a headless view, read the frame back and compare exact colours at chosen
 * points. Director, view and random generator are shared state, so the loops that run scenes reset
 * the director after each index, and tests that depend on random numbers seed first.
 */
#include "ui_support.h"

#include "ui/QMParallaxNode.h"
#include "ui/QMRandomSceneTransition.h"
#include "ui/QMRenderTexture.h"

#include "engine/render/DirectorView.h"
#include "engine/render/Image.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionCrossFade.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/TransitionFadeTiles.h"
#include "engine/scene/TransitionFlip.h"
#include "engine/scene/TransitionJumpZoom.h"
#include "engine/scene/TransitionMoveIn.h"
#include "engine/scene/TransitionRotoZoom.h"
#include "engine/scene/TransitionShrinkGrow.h"
#include "engine/scene/TransitionSplit.h"
#include "engine/scene/TransitionTurnOffTiles.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

using namespace engine;

namespace {

using ParallaxTransitionTest = uitest::UiGLTest;

TEST_F(ParallaxTransitionTest, ParallaxNodeIsTheCallersAndShiftsOneOffset)
{
    QMParallaxNode* parallax = QMParallaxNode::node();
    ASSERT_NE(parallax, nullptr);
    // The count of 1 belongs to the caller, which is why the test ends with its own release().
    EXPECT_EQ(parallax->getReferenceCount(), 1u);
    Node* far = Node::create();
    Node* stranger = Node::create();
    parallax->addChild(far, 0, Point(0.5f, 1), Point(10, 20));
    parallax->incrementOffset(Point(5, -5), far);
    // A node that was never added is ignored: no entry is made for it, and the offset of the real
    // child stays at (10, 20) + (5, -5) = (15, 15).
    parallax->incrementOffset(Point(100, 100), stranger);
    EXPECT_EQ(parallax->entryForChild(far)->offset, Point(15, 15));
    EXPECT_EQ(parallax->getParallaxEntries().size(), 1u);
    parallax->release();
}

// What each index of the table must give: the class and its variant.
struct Expected {
    // A reference is enough because type_info objects live until the program ends.
    const std::type_info& type;
    // Casts without checking, so its answer means something only once the type has matched.
    std::function<bool(TransitionScene*)> variant;
};

// For classes where one getter tells the variants apart. T is deduced from the member pointer, so
// the expected type is the class that declares the getter; a getter inherited from a base would
// make typeid(T) name the base.
template <class T, class V>
Expected kind(V (T::*getter)() const, V value)
{
    return {typeid(T), [getter, value](TransitionScene* t) { return (static_cast<T*>(t)->*getter)() == value; }};
}
// For classes where the type alone settles the matter; the variant check accepts any object.
template <class T>
Expected kind()
{
    return {typeid(T), [](TransitionScene*) { return true; }};
}

Expected expectedFor(int index)
{
    using From = TransitionMoveIn::From;
    using Axis = TransitionFlip::Axis;
    using Sweep = TransitionFadeTiles::Direction;
    // Indexes 2 to 7 share one class and differ in two settings, one more than the kind() overload
    // with a getter can compare, so this builds its own check.
    auto move = [](From from, bool slide) {
        return Expected{typeid(TransitionMoveIn), [from, slide](TransitionScene* t) {
                            auto* m = static_cast<TransitionMoveIn*>(t);
                            return m->getFrom() == from && m->isSlide() == slide;
                        }};
    };
    // Same reason as above: axis and zoom together identify indexes 9 to 14.
    auto flip = [](Axis axis, bool zoom) {
        return Expected{typeid(TransitionFlip), [axis, zoom](TransitionScene* t) {
                            auto* f = static_cast<TransitionFlip*>(t);
                            return f->getAxis() == axis && f->isZoom() == zoom;
                        }};
    };
    switch (index) {
    case 0: return kind<TransitionRotoZoom>();
    case 1: return kind<TransitionJumpZoom>();
    case 2: return move(From::Left, false);
    case 3: return move(From::Right, false);
    case 4: return move(From::Top, false);
    case 5: return move(From::Bottom, false);
    case 6: return move(From::Right, true);
    case 7: return move(From::Bottom, true);
    case 8: return kind<TransitionShrinkGrow>();
    case 9: return flip(Axis::X, false);
    case 10: return flip(Axis::Y, false);
    case 11: return flip(Axis::Angular, false);
    case 12: return flip(Axis::X, true);
    case 13: return flip(Axis::Y, true);
    case 14: return flip(Axis::Angular, true);
    case 15: return kind<TransitionFade>();
    case 17: return kind<TransitionTurnOffTiles>();
    case 18: return kind(&TransitionSplit::getAxis, TransitionSplit::Axis::Columns);
    case 19: return kind(&TransitionSplit::getAxis, TransitionSplit::Axis::Rows);
    case 20: return kind(&TransitionFadeTiles::getDirection, Sweep::TopRight);
    case 21: return kind(&TransitionFadeTiles::getDirection, Sweep::BottomLeft);
    case 22: return kind(&TransitionFadeTiles::getDirection, Sweep::Up);
    case 23: return kind(&TransitionFadeTiles::getDirection, Sweep::Down);
    // Index 16 has no case of its own and lands here, together with numbers outside the table such
    // as -1, 24 and 99.
    default: return kind<TransitionCrossFade>();
    }
}

TEST_F(ParallaxTransitionTest, EveryIndexHasItsTransition)
{
    // The last three are out of range and must still give a usable transition, not null.
    for (int index : {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                      16, 17, 18, 19, 20, 21, 22, 23, -1, 24, 99}) {
        // The transition is only built and inspected, not run.
        TransitionScene* transition = QMRandomSceneTransition::transitionForIndex(index, 1, Scene::create());
        ASSERT_NE(transition, nullptr) << index;
        Expected expected = expectedFor(index);
        // Must stop the test on a mismatch, because the variant check below casts to the expected
        // class.
        ASSERT_EQ(typeid(*transition), expected.type) << index;
        EXPECT_TRUE(expected.variant(transition)) << index;
    }
}

TEST_F(ParallaxTransitionTest, SeededDrawPrintsAndReturnsItsIndex)
{
    // glibc's generator seeded with 1 starts 1804289383, 846930886,
    // 1681692777: trunc(r / 2^31 * 24) gives 20, 9 and 18.
    srandom(1);
    // The products are about 20.16, 9.47 and 18.79, so the last one also shows that the draw
    // truncates and does not round. The list is in draw order: one more random() call between
    // passes would shift the indexes that follow.
    for (int expectedIndex : {20, 9, 18}) {
        testing::internal::CaptureStdout();
        TransitionScene* drawn = QMRandomSceneTransition::shared()->randomSceneTransition(1, Scene::create());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::to_string(expectedIndex) + "==\n");
        // Comes after the capture has been closed, so leaving the test here does not leave stdout
        // redirected.
        ASSERT_NE(drawn, nullptr);
        Expected expected = expectedFor(expectedIndex);
        EXPECT_EQ(typeid(*drawn), expected.type) << expectedIndex;
        EXPECT_TRUE(expected.variant(drawn)) << expectedIndex;
    }
}

TEST_F(ParallaxTransitionTest, EveryTransitionHandsOverAndRestoresTheScenes)
{
    for (int index = 0; index < QMRandomSceneTransition::kTableSize; ++index) {
        // Held here: the transition lets the outgoing scene go when it ends.
        RefPtr<Scene> first(Scene::create());
        director()->runWithScene(first.get());
        frames(1);
        // Held as well, so that its final state can be read whatever the director does with it.
        RefPtr<Scene> second(Scene::create());
        director()->replaceScene(QMRandomSceneTransition::transitionForIndex(index, 0.5f, second.get()));
        // Half a second is 30 frames at 60 a second, which leaves 15 to spare for the handover.
        frames(45);
        EXPECT_EQ(director()->getRunningScene(), second.get()) << index;
        // Transitions may scale, turn, move or hide the scenes while they run; these checks demand
        // that both get their plain state back, so a scene can be shown again later.
        EXPECT_EQ(second->getScale(), 1) << index;
        EXPECT_EQ(second->getRotation(), 0) << index;
        EXPECT_EQ(second->getPosition(), Point::ZERO) << index;
        EXPECT_TRUE(second->isVisible()) << index;
        EXPECT_EQ(first->getScale(), 1) << index;
        EXPECT_EQ(first->getAnchorPoint(), Point(0.5f, 0.5f)) << index;
        EXPECT_FALSE(first->isRunning()) << index;
        director()->reset();
    }
}

// Drawn through the director into the headless view: every index runs its
// own transition from a red scene to a blue one (each with a marker square
// in its top-left corner), saved as a screenshot series.
class TransitionPictures : public ParallaxTransitionTest {
protected:
    void SetUp() override
    {
        ParallaxTransitionTest::SetUp();
        // A failed ASSERT in the base SetUp() only returns from that function, so without this
        // test the lines below would go on to use the view.
        if (HasFatalFailure())
            return;
        attachViewToDirector(m_view);
        setClearColor(Color4F(0, 0, 0, 1));
        m_size = m_view->getFrameSize();
    }
    // Undoes SetUp() in reverse: the scenes go before the view is detached. It also runs when
    // SetUp() returned early.
    void TearDown() override
    {
        director()->reset();
        attachViewToDirector(nullptr);
        ParallaxTransitionTest::TearDown();
    }

    Scene* coloured(const Color4B& colour, const Color4B& marker)
    {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(colour));
        LayerColor* square = LayerColor::create(marker, 120, 120);
        // The square spans x 20 to 140 and y height - 140 to height - 20, so (80, height - 80),
        // which the tests sample, is its centre.
        square->setPosition(Point(20, m_size.height - 140));
        scene->addChild(square);
        return scene;
    }
    void grab()
    {
        // Emptied first so that a failed read cannot leave the previous frame to be checked.
        m_pixels.clear();
        ASSERT_TRUE(m_view->readPixels(m_pixels));
    }
    // At design point (x, y), y up, of the last grab.
    Color4B at(float x, float y) const
    {
        int w = static_cast<int>(m_size.width), h = static_cast<int>(m_size.height);
        // Rows are stored from the top down while y counts up: in a frame 640 high, y = 40 is row
        // 599. There is no bounds check, so x must stay below the width and y below the height.
        int px = static_cast<int>(x), py = h - 1 - static_cast<int>(y);
        const unsigned char* p =
            &m_pixels[(static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(px)) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }
    // Share of the frame in the colour.
    float share(const Color4B& colour) const
    {
        // Counts exact matches of red, green and blue and ignores alpha, so blended pixels belong
        // to no colour. Needs a grab() first, since an empty buffer would divide zero by zero.
        std::size_t count = 0, total = m_pixels.size() / 4;
        for (std::size_t i = 0; i < total; ++i)
            if (m_pixels[i * 4] == colour.r && m_pixels[i * 4 + 1] == colour.g && m_pixels[i * 4 + 2] == colour.b)
                ++count;
        return static_cast<float>(count) / static_cast<float>(total);
    }
    void save(const std::string& path)
    {
        RefPtr<Image> image(Image::createWithRawData(m_pixels.data(), static_cast<int>(m_size.width),
                                                     static_cast<int>(m_size.height), false));
        ASSERT_TRUE(image && image->saveToFile(path, false)) << path;
    }

    Size m_size;
    // Four bytes a pixel, top row first, replaced by each grab().
    std::vector<unsigned char> m_pixels;
};

// Red and yellow mark the outgoing scene, blue and green the incoming one. All differ from each
// other and from the black clear colour, so a single pixel tells what is showing there.
const Color4B kRed(200, 30, 30, 255), kBlue(30, 60, 200, 255), kYellow(250, 220, 40, 255), kGreen(40, 200, 80, 255);

TEST_F(TransitionPictures, EveryIndexRunsItsOwnTransition)
{
    std::string dir = uitest::tempDir("series");
    const float w = m_size.width, h = m_size.height;
    for (int index = 0; index < QMRandomSceneTransition::kTableSize; ++index) {
        // Seeded anew for each index, so random numbers used by one transition do not depend on
        // how many ran before it.
        srandom(7);
        director()->runWithScene(coloured(kRed, kYellow));
        frames(1);
        director()->replaceScene(QMRandomSceneTransition::transitionForIndex(index, 1, coloured(kBlue, kGreen)));
        // Frames 1, 15, 30 and 45 of the 60 the transition lasts.
        for (int frame : {1, 15, 30, 45}) {
            // Steps of 1, 14, 15 and 15 frames, which add up to 1, 15, 30 and 45.
            frames(frame == 1 ? 1 : 15 - (frame == 15 ? 1 : 0));
            grab();
            save(dir + "index" + std::to_string(index) + "_frame" + std::to_string(frame) + ".png");
            SCOPED_TRACE("index " + std::to_string(index) + " frame " + std::to_string(frame));
            // Lower indexes are only saved as pictures here; their check is the final one after
            // the inner loop.
            if (index < 17 || frame == 1)
                continue;
            switch (index) {
            case 17: // about frame/60 of the tiles are off
                // Green counts too, as the marker is part of the incoming scene. At frame 15 the
                // share must lie between 0.17 and 0.33.
                EXPECT_NEAR(share(kBlue) + share(kGreen), static_cast<float>(frame) / 60.0f, 0.08f);
                break;
            case 18: // columns 0 and 2 go up, column 1 down; then the incoming ones come back
                // w / 6 and w / 2 are the middles of columns 0 and 1. Frame 15 is halfway through
                // the outgoing half and frame 45 halfway through the incoming one; a column that
                // has moved up uncovers black at its bottom. Frame 30, where the halves meet, is
                // not checked.
                if (frame == 15) {
                    EXPECT_EQ(at(w / 6, 40), Color4B(0, 0, 0, 255));
                    EXPECT_EQ(at(w / 6, h - 40), kRed);
                    EXPECT_EQ(at(w / 2, 40), kRed);
                    EXPECT_EQ(at(w / 2, h - 40), Color4B(0, 0, 0, 255));
                } else if (frame == 45) {
                    EXPECT_EQ(at(w / 2, 40), kBlue);
                    EXPECT_EQ(at(w / 6, 40), Color4B(0, 0, 0, 255));
                }
                break;
            case 19: // rows 0 and 2 go right, row 1 left
                if (frame == 15) {
                    EXPECT_EQ(at(40, h / 6), Color4B(0, 0, 0, 255));
                    EXPECT_EQ(at(w - 40, h / 6), kRed);
                    EXPECT_EQ(at(40, h / 2), kRed);
                    EXPECT_EQ(at(w - 40, h / 2), Color4B(0, 0, 0, 255));
                }
                break;
            case 20: // the sweep starts at the bottom left
            case 22: // and at the bottom
                // Halfway through, opposite corners separate these sweeps from those of 21 and 23,
                // but not 20 from 22. Both corners are clear of the marker.
                if (frame == 30) {
                    EXPECT_EQ(at(5, 5), kBlue);
                    EXPECT_EQ(at(w - 5, h - 5), kRed);
                }
                break;
            case 21: // the top right
            case 23: // the top
                if (frame == 30) {
                    EXPECT_EQ(at(w - 5, h - 5), kBlue);
                    EXPECT_EQ(at(5, 5), kRed);
                }
                break;
            }
        }
        // Brings the total to 75 frames, 15 more than the transition lasts.
        frames(30);
        grab();
        EXPECT_EQ(at(w / 2, h / 2), kBlue) << index;
        EXPECT_EQ(at(80, h - 80), kGreen) << index << ": the incoming scene ends upright";
        director()->reset();
    }
}

TEST_F(TransitionPictures, TilesShowTheirSceneUpright)
{
    const float w = m_size.width, h = m_size.height;
    for (int index = 17; index < QMRandomSceneTransition::kTableSize; ++index) {
        srandom(7);
        director()->runWithScene(coloured(kRed, kYellow));
        frames(1);
        director()->replaceScene(QMRandomSceneTransition::transitionForIndex(index, 1, coloured(kBlue, kGreen)));
        // One frame in, the outgoing scene still covers nearly everything but is already drawn
        // through the effect, so a flipped image would show.
        frames(1);
        grab();
        // The outgoing marker, top left, and not mirrored to the bottom.
        EXPECT_EQ(at(80, h - 80), kYellow) << index;
        // Catches a left-to-right mirror, which would put the yellow marker here.
        EXPECT_EQ(at(w - 80, h - 80), kRed) << index;
        director()->reset();
    }
}

TEST_F(ParallaxTransitionTest, RenderTextureDrawsIntoItsOwnTexture)
{
    QMRenderTexture* target = QMRenderTexture::create(32, 16, Texture2D::PixelFormat::RGBA8888,
                                                      QMRenderTexture::kDepth24Stencil8);
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->getIsSupportEGLImage());
    EXPECT_EQ(target->getContentSize(), Size(32, 16));
    // Texture rows run from the bottom up, so the sprite is flipped to show the picture upright.
    EXPECT_EQ(target->getSprite()->getScaleY(), -1);
    EXPECT_EQ(target->getSprite()->getParent(), target);

    GLint before = 0;
    // Read rather than assumed to be 0, because end() has to restore whatever was bound before.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    target->beginWithClear(1, 0, 0, 1);
    GLint attached = 0, name = 0;
    // These queries and the pixel read look at the framebuffer bound now, so they must come before
    // end().
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &attached);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    // Starts at zero so that a read that does nothing cannot pass for red.
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    target->end();
    GLint after = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);

    EXPECT_EQ(attached, GL_TEXTURE);
    // Drawing goes straight into the texture the sprite shows, not into a separate buffer that
    // would need copying.
    EXPECT_EQ(static_cast<GLuint>(name), target->getTexture()->getName());
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(after, before);
}

} // namespace
