/*
 * Sets up what the render tests share: one headless GL view, scratch folders and pixel comparison.
 * RenderTest::SetUp makes the context current and then resets design size, matrices, framebuffer,
 * scissor and viewport, so a test does not inherit these from the one before. TearDown fails a
 * test that leaves a GL error pending.
 */
#include "RenderTestSupport.h"

#include "engine/render/GL.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/MatrixStack.h"

#include <cstdlib>
#include <filesystem>

namespace rendertest {

using namespace engine;

GLView* sharedView()
{
    // The lambda runs once, on the first call, and its result is kept even if it is null; a failed
    // create is not tried again.
    static RefPtr<GLView> view = [] {
        // Headless runs must not need a display, whatever the caller set.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        return RefPtr<GLView>(GLView::create(GLView::Mode::Headless));
    }();
    return view.get();
}

std::string tempDir(const std::string& name)
{
    namespace fs = std::filesystem;
    // CTest runs each test in its own process, several at once: one folder per test.
    std::string test = "none";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        test = std::string(info->test_suite_name()) + "." + info->name();
    fs::path dir = fs::path(TQ_BINARY_DIR) / "test_render_tmp" / test / name;
    std::error_code ec;
    // Without the removal, files from an earlier run could make a test pass.
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir.string() + "/";
}

Color4B pixelAt(const std::vector<unsigned char>& rgba, int width, int x, int row)
{
    // For width 64, pixel (16, 8) starts at byte (8 * 64 + 16) * 4 = 2112. An x of width or more
    // would land in a later row.
    std::size_t i = (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return Color4B(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

::testing::AssertionResult colorNear(Color4B actual, Color4B expected, int tolerance)
{
    auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)
        || off(actual.a, expected.a))
        return ::testing::AssertionFailure()
               << "got " << ::testing::PrintToString(actual) << ", want " << ::testing::PrintToString(expected)
               << " within " << tolerance;
    return ::testing::AssertionSuccess();
}

void RenderTest::SetUp()
{
    m_view = sharedView();
    ASSERT_NE(m_view, nullptr) << "no headless GL context";
    ASSERT_TRUE(m_view->makeCurrent());
    Size frame = m_view->getFrameSize();
    // Equal design and frame sizes make one point one pixel for the viewport below.
    m_view->setDesignResolutionSize(frame.width, frame.height);
    MatrixStack::getInstance().reset();
    MatrixStack::getInstance().setProjection(MatrixStack::Projection::Perspective, frame);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    m_view->setViewPortInPoints(0, 0, frame.width, frame.height);
}

void RenderTest::TearDown()
{
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the test left a GL error";
}

} // namespace rendertest
