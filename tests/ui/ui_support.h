#pragma once

#include "framework/QMSound.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Director.h"
#include "engine/render/GL.h"
#include "engine/render/GLView.h"
#include "engine/render/MatrixStack.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace uitest {

// One headless view for the whole program: contexts are slow to make.
inline engine::GLView* sharedView()
{
    static engine::RefPtr<engine::GLView> view = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        return engine::RefPtr<engine::GLView>(engine::GLView::create(engine::GLView::Mode::Headless));
    }();
    return view.get();
}

// A fresh folder under the build tree for the running test.
inline std::string tempDir(const std::string& name)
{
    namespace fs = std::filesystem;
    std::string test = "none";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        test = std::string(info->test_suite_name()) + "." + info->name();
    fs::path dir = fs::path(TQ_BINARY_DIR) / "test_ui_tmp" / test / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir.string() + "/";
}

// A fresh director driven frame by frame, the recording audio back end, and
// the sound facade back at its start state.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Never the player's real data folder, and one of its own per test:
        // CTest runs the cases of one program in parallel processes.
        if (!std::getenv("TUMBLEQUIZ_HOME"))
            setenv("TUMBLEQUIZ_HOME", tempDir("home").c_str(), 1);
        director()->reset();
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        m_audio = backend.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(backend));
        QMSound::shared()->init();
        m_audio->clearCalls();
    }
    void TearDown() override
    {
        director()->reset();
        engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::RecordingAudioBackend>());
        m_audio = nullptr;
    }

    engine::Director* director() { return engine::Director::getInstance(); }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            director()->drawFrame(1.0f / 60);
    }
    // A running scene (it takes over at the next frame); a second one in the
    // same test replaces the first.
    engine::Scene* runScene()
    {
        engine::Scene* scene = engine::Scene::create();
        if (director()->getRunningScene())
            director()->replaceScene(scene);
        else
            director()->runWithScene(scene);
        frames(1);
        return scene;
    }

    engine::RecordingAudioBackend* m_audio = nullptr;
};

// UiTest with the shared headless view current, its design resolution equal
// to its frame (one point per pixel) and a fresh projection.
class UiGLTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_view = sharedView();
        ASSERT_NE(m_view, nullptr) << "no headless GL context";
        ASSERT_TRUE(m_view->makeCurrent());
        engine::Size frame = m_view->getFrameSize();
        m_view->setDesignResolutionSize(frame.width, frame.height);
        engine::MatrixStack::getInstance().reset();
        engine::MatrixStack::getInstance().setProjection(engine::MatrixStack::Projection::Perspective, frame);
        glDisable(GL_SCISSOR_TEST);
    }

    engine::GLView* m_view = nullptr;
};

} // namespace uitest
