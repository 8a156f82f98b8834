#pragma once

#include "render/RenderTestSupport.h"

#include "engine/input/InputInjection.h"
#include "engine/platform/Director.h"
#include "engine/render/DirectorView.h"
#include "engine/render/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Scale9Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace widgettest {

using Journal = std::vector<std::string>;

// A fresh director drawing into the shared headless view, with one running
// scene; touches are injected and take effect at the next frame.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_view = rendertest::sharedView();
        ASSERT_NE(m_view, nullptr) << "no headless GL context";
        ASSERT_TRUE(m_view->makeCurrent());
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setDesignResolutionSize(1136, 640);
        engine::attachViewToDirector(m_view);
        engine::setClearColor(engine::Color4F(0, 0, 0, 1));
        m_scene = engine::Scene::create();
        director->runWithScene(m_scene);
        frame();
    }
    void TearDown() override
    {
        engine::Director::getInstance()->reset();
        engine::attachViewToDirector(nullptr);
    }

    engine::Scene* scene() const { return m_scene; }
    void frame() { engine::Director::getInstance()->drawFrame(1.0f / 60); }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame();
    }
    void press(float x, float y, int id = 1)
    {
        engine::input::injectTouchBegan(id, x, y);
        frame();
    }
    void move(float x, float y, int id = 1)
    {
        engine::input::injectTouchMoved(id, x, y);
        frame();
    }
    void release(float x, float y, int id = 1)
    {
        engine::input::injectTouchEnded(id, x, y);
        frame();
    }
    void tap(float x, float y, int id = 1)
    {
        engine::input::injectTap(id, x, y);
        frame();
    }

    // The last drawn frame (drawFrame does not swap), top row first.
    std::vector<unsigned char> pixels()
    {
        std::vector<unsigned char> rgba;
        EXPECT_TRUE(m_view->readPixels(rgba));
        return rgba;
    }
    // A pixel in window points with the origin at the bottom-left (the frame
    // is 1136 x 640, one pixel a point).
    engine::Color4B pixel(const std::vector<unsigned char>& rgba, int x, int y) const
    {
        int width = static_cast<int>(m_view->getFrameSize().width);
        int height = static_cast<int>(m_view->getFrameSize().height);
        return rendertest::pixelAt(rgba, width, x, height - 1 - y);
    }

public:
    // A solid rectangle (a nine-patch of a white texture, tinted), anchored
    // at its bottom-left corner.
    static engine::Scale9Sprite* solid(engine::Color3B color, float width, float height)
    {
        static const std::vector<unsigned char> white(4 * 4 * 4, 255);
        engine::Texture2D* texture = engine::Texture2D::createWithData(
            white.data(), engine::Texture2D::PixelFormat::RGBA8888, 4, 4, engine::Size(4, 4));
        engine::Scale9Sprite* sprite = engine::Scale9Sprite::createWithTexture(texture);
        sprite->setPreferredSize(engine::Size(width, height));
        sprite->setAnchorPoint(engine::Point::ZERO);
        sprite->setColor(color);
        return sprite;
    }

protected:
    engine::GLView* m_view = nullptr;
    engine::Scene* m_scene = nullptr;
};

} // namespace widgettest
