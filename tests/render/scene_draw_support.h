#pragma once

#include "RenderTestSupport.h"

#include "engine/base/Color.h"
#include "engine/platform/Director.h"
#include "engine/render/DirectorView.h"
#include "engine/render/GLView.h"
#include "engine/render/Image.h"
#include "engine/render/MatrixStack.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace scenedraw {

// Picture of w x h straight-alpha RGBA pixels, top row first, from a
// function of (x, row).
inline std::vector<unsigned char> makePixels(int w, int h, const std::function<engine::Color4B(int, int)>& at)
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w * h * 4));
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            engine::Color4B c = at(x, row);
            std::size_t i = static_cast<std::size_t>((row * w + x) * 4);
            rgba[i] = c.r;
            rgba[i + 1] = c.g;
            rgba[i + 2] = c.b;
            rgba[i + 3] = c.a;
        }
    return rgba;
}

inline bool writePng(const std::string& path, int w, int h, const std::function<engine::Color4B(int, int)>& at)
{
    std::vector<unsigned char> rgba = makePixels(w, h, at);
    engine::RefPtr<engine::Image> image(engine::Image::createWithRawData(rgba.data(), w, h, false));
    return image && image->saveToFile(path, true);
}

inline void writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Quadrants: red top-left, green top-right, blue bottom-left, white
// bottom-right (of a w x h picture).
inline engine::Color4B quadrantColor(int x, int row, int w, int h)
{
    bool left = x < w / 2, top = row < h / 2;
    if (top)
        return left ? engine::Color4B(255, 0, 0, 255) : engine::Color4B(0, 255, 0, 255);
    return left ? engine::Color4B(0, 0, 255, 255) : engine::Color4B(255, 255, 255, 255);
}

inline constexpr engine::Color4B kRed{255, 0, 0, 255};
inline constexpr engine::Color4B kGreen{0, 255, 0, 255};
inline constexpr engine::Color4B kBlue{0, 0, 255, 255};
inline constexpr engine::Color4B kWhite{255, 255, 255, 255};
inline constexpr engine::Color4B kClear{0, 0, 0, 0};

// Each test: the shared headless view attached to a fresh director, design
// resolution equal to the frame; scenes are drawn with one director frame
// and read back.
class SceneDrawTest : public rendertest::RenderTest {
protected:
    void SetUp() override
    {
        rendertest::RenderTest::SetUp();
        if (HasFatalFailure())
            return;
        director()->reset();
        engine::Size frame = m_view->getFrameSize();
        director()->setDesignResolutionSize(frame.width, frame.height);
        engine::attachViewToDirector(m_view);
        engine::setClearColor(engine::Color4F(0, 0, 0, 0));
    }
    void TearDown() override
    {
        director()->reset();
        engine::attachViewToDirector(nullptr);
        rendertest::RenderTest::TearDown();
    }

    engine::Director* director() { return engine::Director::getInstance(); }
    int width() const { return static_cast<int>(m_view->getFrameSize().width); }
    int height() const { return static_cast<int>(m_view->getFrameSize().height); }

    // Runs the scene (it takes over in this frame) and draws one frame.
    void show(engine::Scene* scene)
    {
        if (director()->getRunningScene())
            director()->replaceScene(scene);
        else
            director()->runWithScene(scene);
        frame();
    }
    void frame() { director()->drawFrame(1.0f / 60); }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame();
    }

    // The frame as drawn, top row first.
    const std::vector<unsigned char>& grab()
    {
        m_pixels.clear();
        EXPECT_TRUE(m_view->readPixels(m_pixels));
        return m_pixels;
    }
    // Pixel at design point (x, y), y up, of the last grab().
    engine::Color4B at(int x, int y) const
    {
        return rendertest::pixelAt(m_pixels, width(), x, height() - 1 - y);
    }

    std::vector<unsigned char> m_pixels;
};

} // namespace scenedraw
