/*
 * Checks a view's framebuffer, its mapping from design points to pixels and the events a window
 * delivers. All but the last test work on the fixture's headless view and compare the engine's
 * answers with the state GL reports. The last one opens a second view, which takes over as the
 * current one, so it has to hand that place back before it ends. Points and GL coordinates start
 * at the bottom left, while rows from readPixels start at the top.
 */
#include "RenderTestSupport.h"

#include "engine/input/WindowEvent.h"
#include "engine/render/GL.h"
#include "engine/render/GLView.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace engine;
using rendertest::colorNear;
using rendertest::pixelAt;

namespace {

class GLViewTest : public rendertest::RenderTest {};

TEST_F(GLViewTest, HeadlessContextHasTheFramebufferTheEngineNeeds)
{
    EXPECT_TRUE(m_view->isOpenGLReady());
    EXPECT_TRUE(m_view->isHeadless());
    EXPECT_STREQ(m_view->getBackendName(), "egl-pbuffer");
    EXPECT_EQ(m_view->getFrameSize(), Size(1136, 640));
    EXPECT_EQ(GLView::getCurrent(), m_view);
    EXPECT_NE(glGetString(GL_RENDERER), nullptr);

    GLint stencil = 0, depth = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_EQ(stencil, 8);
    EXPECT_GE(depth, 24);
    // With the depth test off, a later draw covers an earlier one whatever their z values.
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    EXPECT_EQ(m_view->getDeviceDpi(), 320.0f);
    EXPECT_EQ(m_view->getContentScaleFactor(), 1.0f);
}

TEST_F(GLViewTest, ReadPixelsGivesTheTopRowFirst)
{
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // A green block in GL's bottom-left corner.
    glEnable(GL_SCISSOR_TEST);
    // glClear obeys the scissor box, so the second clear colours only this block and leaves the
    // rest red.
    m_view->setScissorInPoints(0, 0, 10, 10);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The scissor test is context state: left on, it would cut later clears and draws too.
    glDisable(GL_SCISSOR_TEST);

    std::vector<unsigned char> rgba;
    ASSERT_TRUE(m_view->readPixels(rgba));
    ASSERT_EQ(rgba.size(), 1136u * 640u * 4u);
    EXPECT_TRUE(colorNear(pixelAt(rgba, 1136, 0, 0), {255, 0, 0, 255}));
    // GL row y comes out as row 639 - y, so the block's rows 0 to 9 become 639 down to 630. Pixel
    // (9, 630) is its far corner; (10, 639) and (0, 629) are the first pixels outside it.
    EXPECT_TRUE(colorNear(pixelAt(rgba, 1136, 0, 639), {0, 255, 0, 255}));
    EXPECT_TRUE(colorNear(pixelAt(rgba, 1136, 9, 630), {0, 255, 0, 255}));
    EXPECT_TRUE(colorNear(pixelAt(rgba, 1136, 10, 639), {255, 0, 0, 255}));
    EXPECT_TRUE(colorNear(pixelAt(rgba, 1136, 0, 629), {255, 0, 0, 255}));
}

TEST_F(GLViewTest, ShowAllFitsTheDesignAreaAndCentresIt)
{
    // The scale is the smaller of 1136 / width and 640 / height, and the space left over is halved
    // between the two bars. For 1136 x 800 that is min(1, 0.8) = 0.8, a width of 908.8 and a left
    // bar of (1136 - 908.8) / 2 = 113.6.
    struct Case {
        Size design;
        float scale;
        Rect viewPort;
    } cases[] = {
        {{1136, 640}, 1, {0, 0, 1136, 640}},
        {{568, 320}, 2, {0, 0, 1136, 640}},
        {{1000, 640}, 1, {68, 0, 1000, 640}},     // narrower: bars left and right
        {{1136, 800}, 0.8f, {113.6f, 0, 908.8f, 640}}, // taller: scaled down to the height
        {{2272, 640}, 0.5f, {0, 160, 1136, 320}}, // wider: bars above and below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.design.width << "x" << c.design.height);
        m_view->setDesignResolutionSize(c.design.width, c.design.height);
        EXPECT_FLOAT_EQ(m_view->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(m_view->getScaleY(), c.scale);
        const Rect& vp = m_view->getViewPortRect();
        EXPECT_NEAR(vp.origin.x, c.viewPort.origin.x, 1e-3);
        EXPECT_NEAR(vp.origin.y, c.viewPort.origin.y, 1e-3);
        EXPECT_NEAR(vp.size.width, c.viewPort.size.width, 1e-3);
        EXPECT_NEAR(vp.size.height, c.viewPort.size.height, 1e-3);
        // The whole design area is shown, so the visible part is the design size itself and starts
        // at zero; the bars are not counted.
        EXPECT_EQ(m_view->getVisibleSize(), c.design);
        EXPECT_EQ(m_view->getVisibleOrigin(), Point::ZERO);

        // The full design area given in points must land on the same rectangle in GL's pixels.
        m_view->setViewPortInPoints(0, 0, c.design.width, c.design.height);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        // GL keeps whole pixels and the fraction is cut off, not rounded: 113.6 becomes 113 and
        // 908.8 becomes 908.
        EXPECT_EQ(viewport[0], static_cast<GLint>(c.viewPort.origin.x));
        EXPECT_EQ(viewport[1], static_cast<GLint>(c.viewPort.origin.y));
        EXPECT_EQ(viewport[2], static_cast<GLint>(c.viewPort.size.width));
        EXPECT_EQ(viewport[3], static_cast<GLint>(c.viewPort.size.height));
    }
}

TEST_F(GLViewTest, ScissorIsGivenAndReadInPoints)
{
    m_view->setDesignResolutionSize(1000, 640); // 68 pixels of bar on the left
    EXPECT_FALSE(m_view->isScissorEnabled());
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(m_view->isScissorEnabled());
    m_view->setScissorInPoints(10, 20, 30, 40);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // At scale 1 only x moves, by the bar: 10 + 68 = 78.
    EXPECT_EQ(box[0], 78);
    EXPECT_EQ(box[1], 20);
    EXPECT_EQ(box[2], 30);
    EXPECT_EQ(box[3], 40);
    // Reading back undoes both the bar and the scale.
    EXPECT_EQ(m_view->getScissorRect(), Rect(10, 20, 30, 40));

    m_view->setDesignResolutionSize(568, 320);
    // Set again because GL holds the box in pixels, and the new resolution gives the same points
    // another place. With scale 2 and no bars, 10, 20, 30, 40 become 20, 40, 60, 80.
    m_view->setScissorInPoints(10, 20, 30, 40);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 20);
    EXPECT_EQ(box[1], 40);
    EXPECT_EQ(box[2], 60);
    EXPECT_EQ(box[3], 80);
    EXPECT_EQ(m_view->getScissorRect(), Rect(10, 20, 30, 40));
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(GLViewTest, WindowBackEndRunsOnSdlOffscreenAndDeliversEvents)
{
    RefPtr<GLView> window(GLView::create(GLView::Mode::Window, {320, 200}, "test"));
    ASSERT_TRUE(window);
    EXPECT_STREQ(window->getBackendName(), "sdl-offscreen");
    // Creating the window displaces the fixture's view as the current one.
    EXPECT_EQ(GLView::getCurrent(), window.get());
    EXPECT_EQ(window->getFrameSize(), Size(320, 200));
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_EQ(stencil, 8);

    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<unsigned char> rgba;
    // Pixels are read before the swap, since the back buffer's contents are undefined after it.
    ASSERT_TRUE(window->readPixels(rgba));
    EXPECT_TRUE(colorNear(pixelAt(rgba, 320, 160, 100), {0, 0, 255, 255}));
    window->swapBuffers();

    // The window's own events come through in engine terms; those nothing
    // acts on are dropped.
    std::vector<WindowEvent> seen;
    // The callback writes to a local vector, so events may be polled only while that vector lives.
    window->setEventCallback([&seen](const WindowEvent& event) { seen.push_back(event); });
    // Queued ahead of the others, so an event of no interest must not stop those behind it.
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    // SDL copies the event into its queue, so the local structure need not outlive the call.
    SDL_PushEvent(&user);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 12;
    click.button.y = 34;
    SDL_PushEvent(&click);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F12;
    // SDL sets this for the repeats of a key held down.
    key.key.repeat = 1;
    SDL_PushEvent(&key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL passes text as UTF-8 in a fixed array of 32 bytes; these two characters take three bytes
    // each plus the terminator.
    std::strcpy(text.text.text, "正确");
    SDL_PushEvent(&text);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    window->pollEvents();
    // Finds the first event of a type, so events the window produces by itself do not disturb the
    // checks. The pointer leads into the vector and holds only while no more events are added.
    auto find = [&seen](WindowEvent::Type type) {
        auto it = std::find_if(seen.begin(), seen.end(), [type](const WindowEvent& e) { return e.type == type; });
        return it == seen.end() ? nullptr : &*it;
    };
    const WindowEvent* down = find(WindowEvent::Type::MouseDown);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->button, WindowEvent::MouseButton::Left);
    EXPECT_EQ(down->x, 12);
    EXPECT_EQ(down->y, 34);
    const WindowEvent* held = find(WindowEvent::Type::KeyDown);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->key, WindowEvent::Key::F12);
    EXPECT_TRUE(held->repeat);
    const WindowEvent* typed = find(WindowEvent::Type::TextInput);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->text, "正确");
    EXPECT_NE(find(WindowEvent::Type::FocusLost), nullptr);

    window->end();
    EXPECT_FALSE(window->isOpenGLReady());
    EXPECT_EQ(GLView::getCurrent(), nullptr);
    // Ending the window left no view current, so the fixture's context has to be restored for the
    // code that runs after this test.
    ASSERT_TRUE(m_view->makeCurrent());
}

} // namespace
