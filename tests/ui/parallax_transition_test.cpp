#include "ui_support.h"

#include "ui/QMParallaxNode.h"
#include "ui/QMRandomSceneTransition.h"
#include "ui/QMRenderTexture.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionCrossFade.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/TransitionFlip.h"
#include "engine/scene/TransitionJumpZoom.h"
#include "engine/scene/TransitionMoveIn.h"
#include "engine/scene/TransitionRotoZoom.h"
#include "engine/scene/TransitionShrinkGrow.h"

#include <cstdlib>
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
    EXPECT_EQ(parallax->getReferenceCount(), 1u);
    Node* far = Node::create();
    Node* stranger = Node::create();
    parallax->addChild(far, 0, Point(0.5f, 1), Point(10, 20));
    parallax->incrementOffset(Point(5, -5), far);
    parallax->incrementOffset(Point(100, 100), stranger);
    EXPECT_EQ(parallax->entryForChild(far)->offset, Point(15, 15));
    EXPECT_EQ(parallax->getParallaxEntries().size(), 1u);
    parallax->release();
}

TEST_F(ParallaxTransitionTest, EveryIndexHasItsTransition)
{
    struct Case {
        int index;
        const std::type_info& type;
    } cases[] = {
        {0, typeid(TransitionRotoZoom)},   {1, typeid(TransitionJumpZoom)},   {2, typeid(TransitionMoveIn)},
        {7, typeid(TransitionMoveIn)},     {8, typeid(TransitionShrinkGrow)}, {9, typeid(TransitionFlip)},
        {14, typeid(TransitionFlip)},      {15, typeid(TransitionFade)},      {16, typeid(TransitionCrossFade)},
        {17, typeid(TransitionCrossFade)}, {23, typeid(TransitionCrossFade)}, {99, typeid(TransitionCrossFade)},
    };
    for (const Case& c : cases) {
        TransitionScene* transition = QMRandomSceneTransition::transitionForIndex(c.index, 1, Scene::create());
        ASSERT_NE(transition, nullptr) << c.index;
        EXPECT_EQ(typeid(*transition), c.type) << c.index;
    }
    auto* slide = dynamic_cast<TransitionMoveIn*>(QMRandomSceneTransition::transitionForIndex(7, 1, Scene::create()));
    EXPECT_EQ(slide->getFrom(), TransitionMoveIn::From::Bottom);
    EXPECT_TRUE(slide->isSlide());
    auto* flip = dynamic_cast<TransitionFlip*>(QMRandomSceneTransition::transitionForIndex(14, 1, Scene::create()));
    EXPECT_EQ(flip->getAxis(), TransitionFlip::Axis::Angular);
    EXPECT_TRUE(flip->isZoom());

    // The drawn index is printed and its transition returned.
    srandom(12345);
    for (int i = 0; i < 5; ++i) {
        testing::internal::CaptureStdout();
        TransitionScene* drawn = QMRandomSceneTransition::shared()->randomSceneTransition(1, Scene::create());
        std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_EQ(printed.substr(printed.size() - 3), "==\n");
        int index = std::atoi(printed.c_str());
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 24);
        TransitionScene* expected = QMRandomSceneTransition::transitionForIndex(index, 1, Scene::create());
        EXPECT_EQ(typeid(*drawn), typeid(*expected)) << index;
    }
}

TEST_F(ParallaxTransitionTest, NewTransitionsHandOverAndRestoreTheScenes)
{
    for (int index : {0, 1, 8, 9, 11, 13}) {
        Scene* first = Scene::create();
        director()->runWithScene(first);
        frames(1);
        Scene* second = Scene::create();
        director()->replaceScene(QMRandomSceneTransition::transitionForIndex(index, 0.5f, second));
        frames(45);
        EXPECT_EQ(director()->getRunningScene(), second) << index;
        EXPECT_EQ(second->getScale(), 1) << index;
        EXPECT_EQ(second->getRotation(), 0) << index;
        EXPECT_EQ(second->getPosition(), Point::ZERO) << index;
        EXPECT_TRUE(second->isVisible()) << index;
        EXPECT_EQ(first->getScale(), 1) << index;
        EXPECT_EQ(first->getAnchorPoint(), Point(0.5f, 0.5f)) << index;
    }
}

TEST_F(ParallaxTransitionTest, RenderTextureDrawsIntoItsOwnTexture)
{
    QMRenderTexture* target = QMRenderTexture::create(32, 16, Texture2D::PixelFormat::RGBA8888,
                                                      QMRenderTexture::kDepth24Stencil8);
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->getIsSupportEGLImage());
    EXPECT_EQ(target->getContentSize(), Size(32, 16));
    EXPECT_EQ(target->getSprite()->getScaleY(), -1);
    EXPECT_EQ(target->getSprite()->getParent(), target);

    GLint before = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    target->beginWithClear(1, 0, 0, 1);
    GLint attached = 0, name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &attached);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    target->end();
    GLint after = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);

    EXPECT_EQ(attached, GL_TEXTURE);
    EXPECT_EQ(static_cast<GLuint>(name), target->getTexture()->getName());
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(after, before);
}

} // namespace
