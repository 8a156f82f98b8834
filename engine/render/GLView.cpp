/*
 * Opens a GL context through the first back end that works and maps design points onto its pixels.
 * init() picks the back end, takes the real drawable size and puts GL into a known state;
 * recreateContext() repeats that last step on a new context. Viewport and scissor calls then
 * convert points by the innermost render target's scale if one is pushed, otherwise by the uniform
 * frame scale and the centring offset. Quads held by QuadRenderer are flushed before the viewport,
 * the target mapping or the shown frame changes.
 */
#include "engine/render/GLView.h"

#include "engine/platform/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/VertexStream.h"
#include "engine/render/backends/EglPbufferBackend.h"
#include "engine/render/backends/SdlWindowBackend.h"

#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

GLView* g_current = nullptr;

// Judges by environment variables alone and opens no connection, so a stale DISPLAY still counts.
// SDL's offscreen and dummy drivers overrule a display that is there, and an empty variable counts
// as unset.
bool displayPresent()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Auto with a display tries the window, then the EGL pbuffer, then SDL's headless variant; without
// a display it starts at the pbuffer, as Headless does. Window has a single candidate, so its
// failure never turns into a headless view. Null means that every candidate failed.
std::unique_ptr<GLContextBackend> openBackend(GLView::Mode mode, int width, int height, const std::string& title)
{
    std::vector<std::unique_ptr<GLContextBackend>> candidates;
    bool window = mode == GLView::Mode::Window || (mode == GLView::Mode::Auto && displayPresent());
    if (window)
        candidates.push_back(std::make_unique<SdlWindowBackend>(false));
    if (mode != GLView::Mode::Window) {
        candidates.push_back(std::make_unique<EglPbufferBackend>());
        candidates.push_back(std::make_unique<SdlWindowBackend>(true));
    }
    // The winner is moved out of the list by hand, since a reference to an element is not moved
    // implicitly on return. The other candidates are destroyed with the vector.
    for (auto& backend : candidates) {
        if (backend->create(width, height, title))
            return std::move(backend);
        log("GLView: %s back end failed, trying the next", backend->getName());
    }
    return nullptr;
}

} // namespace

GLView::GLView() = default;

GLView* GLView::create(Mode mode, Size frameSize, const std::string& title)
{
    return createAutoreleased<GLView>(mode, frameSize, title);
}

bool GLView::init(Mode mode, Size frameSize, const std::string& title)
{
    // The fraction is cut off before the check, so a width of 0.5 becomes 0 and is refused.
    int width = static_cast<int>(frameSize.width);
    int height = static_cast<int>(frameSize.height);
    if (width <= 0 || height <= 0) {
        log("GLView: bad frame size %dx%d", width, height);
        return false;
    }
    m_backend = openBackend(mode, width, height, title);
    if (!m_backend) {
        log("GLView: no GLES2 context could be made");
        return false;
    }
    // The drawable can differ from the requested size, for example on a high-density display, so
    // the frame is measured in the pixels really there. Until a design resolution is set, design
    // size equals frame size and the scale is 1.
    int drawableWidth = 0, drawableHeight = 0;
    m_backend->getDrawableSize(drawableWidth, drawableHeight);
    m_frameSize = Size(static_cast<float>(drawableWidth), static_cast<float>(drawableHeight));
    m_designSize = m_frameSize;
    updateDesignResolution();
    g_current = this;
    setupContextState();
    return true;
}

GLView::~GLView() { end(); }

GLView* GLView::getCurrent() { return g_current; }

bool GLView::makeCurrent()
{
    if (!m_backend || !m_backend->makeCurrent())
        return false;
    // Another context may have been current: nothing cached is known to hold.
    GLStateCache::getInstance().invalidate();
    // Streamed vertex buffers belong to the context they were made in. They are given up only when
    // the view changes; making the same view current again keeps them.
    if (g_current != this)
        VertexStream::getInstance().contextLost();
    g_current = this;
    return true;
}

bool GLView::isHeadless() const { return m_backend && m_backend->isHeadless(); }

const char* GLView::getBackendName() const { return m_backend ? m_backend->getName() : "none"; }

void GLView::end()
{
    // Resetting the pointer makes a second call harmless, which matters because the destructor
    // calls end() again after an explicit one.
    if (m_backend) {
        m_backend->destroy();
        m_backend.reset();
    }
    m_renderTargets.clear();
    if (g_current == this)
        g_current = nullptr;
}

bool GLView::recreateContext()
{
    if (!m_backend || !m_backend->recreateContext())
        return false;
    // The framebuffers these scales belonged to went with the old context. A scale left here would
    // keep viewport calls from using the window's mapping.
    m_renderTargets.clear();
    g_current = this;
    setupContextState();
    return true;
}

void GLView::setupContextState()
{
    // The cache and the vertex stream are reset before anything is drawn, since both still
    // describe the previous context. Depth test, scissor, viewport and clear colour are not
    // cached, so they are set directly.
    GLStateCache::getInstance().invalidate();
    VertexStream::getInstance().contextLost();
    // 2-D drawing in painter's order: nothing is depth tested.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, static_cast<GLsizei>(m_frameSize.width), static_cast<GLsizei>(m_frameSize.height));
    glClearColor(0, 0, 0, 1);
}

void GLView::swapBuffers()
{
    if (!m_backend)
        return;
    // Quads still held belong to this frame; flushed after the swap they would show up in the next
    // one. The vertex stream hears of the frame's end only once its last draw has been issued.
    QuadRenderer::getInstance().flush();
    m_backend->swapBuffers();
    VertexStream::getInstance().frameEnded();
}

void GLView::pollEvents()
{
    if (m_backend)
        m_backend->pollEvents(m_eventCallback);
}

void GLView::setDesignResolutionSize(float width, float height)
{
    // updateDesignResolution() divides by both values, so zero must not get through. A refused
    // size leaves the old mapping in place.
    if (width <= 0 || height <= 0) {
        log("GLView: bad design resolution %gx%g", width, height);
        return;
    }
    m_designSize = Size(width, height);
    updateDesignResolution();
}

void GLView::updateDesignResolution()
{
    // The smaller ratio makes the whole design area fit. A 480x320 design in a 1136x640 frame
    // gives min(2.37, 2) = 2, so the picture is 960x640 at x = (1136 - 960) / 2 = 88, with bars
    // left and right. No GL call is made here: the new mapping takes effect with the next viewport
    // or scissor call.
    float scale = std::min(m_frameSize.width / m_designSize.width, m_frameSize.height / m_designSize.height);
    m_scaleX = m_scaleY = scale;
    float width = m_designSize.width * scale;
    float height = m_designSize.height * scale;
    m_viewPortRect = Rect((m_frameSize.width - width) / 2, (m_frameSize.height - height) / 2, width, height);
}

void GLView::setContentScaleFactor(float factor)
{
    if (factor > 0)
        m_contentScaleFactor = factor;
}

void GLView::setViewPortInPoints(float x, float y, float width, float height)
{
    // The viewport does not pass through GLStateCache, whose setters would flush, so the held
    // quads have to be drawn here while the old viewport is still set.
    QuadRenderer::getInstance().flush();
    if (!m_renderTargets.empty()) {
        float s = m_renderTargets.back();
        glViewport(static_cast<GLint>(x * s), static_cast<GLint>(y * s), static_cast<GLsizei>(width * s),
                   static_cast<GLsizei>(height * s));
        return;
    }
    // With scale 2 and an offset of 88, x = 10 lands on pixel 108. Fractions of a pixel are cut
    // off, not rounded.
    glViewport(static_cast<GLint>(x * m_scaleX + m_viewPortRect.origin.x),
               static_cast<GLint>(y * m_scaleY + m_viewPortRect.origin.y), static_cast<GLsizei>(width * m_scaleX),
               static_cast<GLsizei>(height * m_scaleY));
}

void GLView::setScissorInPoints(float x, float y, float width, float height)
{
    if (!m_renderTargets.empty()) {
        float s = m_renderTargets.back();
        glScissor(static_cast<GLint>(x * s), static_cast<GLint>(y * s), static_cast<GLsizei>(width * s),
                  static_cast<GLsizei>(height * s));
        return;
    }
    glScissor(static_cast<GLint>(x * m_scaleX + m_viewPortRect.origin.x),
              static_cast<GLint>(y * m_scaleY + m_viewPortRect.origin.y), static_cast<GLsizei>(width * m_scaleX),
              static_cast<GLsizei>(height * m_scaleY));
}

bool GLView::isScissorEnabled() const { return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

// Reads the box back from GL and undoes the mapping of setScissorInPoints: pixel 108 with offset
// 88 and scale 2 is point 10 again. The result is right only under the mapping the box was set
// with, and pixel fractions cut off on the way in stay lost.
Rect GLView::getScissorRect() const
{
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    if (!m_renderTargets.empty()) {
        float s = m_renderTargets.back();
        return Rect(static_cast<float>(box[0]) / s, static_cast<float>(box[1]) / s, static_cast<float>(box[2]) / s,
                    static_cast<float>(box[3]) / s);
    }
    return Rect((static_cast<float>(box[0]) - m_viewPortRect.origin.x) / m_scaleX,
                (static_cast<float>(box[1]) - m_viewPortRect.origin.y) / m_scaleY,
                static_cast<float>(box[2]) / m_scaleX, static_cast<float>(box[3]) / m_scaleY);
}

void GLView::pushRenderTarget(float pixelsPerPoint)
{
    // What the window's frame holds back is drawn before another target binds.
    QuadRenderer::getInstance().flush();
    // Only the scale is recorded; binding the framebuffer is up to the caller. Targets nest, and
    // the last one pushed decides the mapping.
    m_renderTargets.push_back(pixelsPerPoint);
}

void GLView::popRenderTarget()
{
    if (!m_renderTargets.empty())
        m_renderTargets.pop_back();
}

bool GLView::readPixels(std::vector<unsigned char>& rgba) const
{
    if (!m_backend)
        return false;
    QuadRenderer::getInstance().flush();
    int width = static_cast<int>(m_frameSize.width);
    int height = static_cast<int>(m_frameSize.height);
    std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> bottomUp(rowBytes * static_cast<std::size_t>(height));

    // A render texture may be bound when this is called, so its framebuffer and the pack alignment
    // are saved and put back afterwards.
    GLint framebuffer = 0, packAlignment = 4;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows must follow each other without padding to match rowBytes. With an alignment of 8, a
    // 3-pixel row would take 16 bytes instead of 12 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));

    rgba.resize(bottomUp.size());
    // GL delivers the bottom row first, so in a 640-row frame output row 0 is taken from row 639.
    for (int row = 0; row < height; ++row)
        std::memcpy(rgba.data() + static_cast<std::size_t>(row) * rowBytes,
                    bottomUp.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes, rowBytes);
    return true;
}

} // namespace engine
