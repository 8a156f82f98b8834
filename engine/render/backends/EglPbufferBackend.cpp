/*
 * Gives a GLES2 context that draws into an off-screen pbuffer. Creation goes from display to
 * config, surface and context, each needing the handles before it, and a failure after the display
 * is open goes through destroy. Recreating replaces the context alone and keeps the display,
 * config and surface. swapBuffers paces the frames with a fence kept from one call to the next, so
 * the fence is dropped before the context is.
 */
#include "engine/render/backends/EglPbufferBackend.h"

#include "engine/platform/Log.h"
#include "engine/render/GL.h"

#include <EGL/eglext.h>

#include <cstring>

namespace engine {

namespace {

// Asked without a display, EGL lists its client extensions, which can be used before a display is
// opened; it returns null if it has no such list.
bool hasClientExtension(const char* name)
{
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions)
        return false;
    std::size_t length = std::strlen(name);
    // strstr also finds the name inside a longer one, so a match counts only between spaces or the
    // ends of the list; otherwise the search goes on behind it.
    for (const char* p = extensions; (p = std::strstr(p, name)) != nullptr; p += length)
        if ((p == extensions || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    return false;
}

EGLDisplay openDisplay()
{
    // The surfaceless platform needs no X or Wayland server; the default
    // display is the fallback for other EGL implementations.
    if (hasClientExtension("EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            // If this display does not initialise, control falls through to the default one.
            if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
                return display;
        }
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
        return display;
    return EGL_NO_DISPLAY;
}

} // namespace

EglPbufferBackend::~EglPbufferBackend() { destroy(); }

bool EglPbufferBackend::create(int width, int height, const std::string&)
{
    m_display = openDisplay();
    if (m_display == EGL_NO_DISPLAY) {
        log("GLView: no EGL display (0x%x)", eglGetError());
        return false;
    }
    // EGL treats these colour, depth and stencil sizes as minimums, so the config may have more
    // bits.
    const EGLint configAttributes[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
        EGL_NONE,
    };
    // eglChooseConfig succeeds even when no config matches, so the count is checked as well.
    EGLint count = 0;
    if (!eglChooseConfig(m_display, configAttributes, &m_config, 1, &count) || count < 1) {
        log("GLView: no EGL config with RGBA8, depth 24 and stencil 8");
        destroy();
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    m_surface = eglCreatePbufferSurface(m_display, m_config, surfaceAttributes);
    if (m_surface == EGL_NO_SURFACE) {
        log("GLView: cannot create a %dx%d pbuffer (0x%x)", width, height, eglGetError());
        destroy();
        return false;
    }
    m_width = width;
    m_height = height;
    // The context may exist and still fail to become current; destroy handles both cases.
    if (!createContext()) {
        destroy();
        return false;
    }
    return true;
}

bool EglPbufferBackend::createContext()
{
    // eglCreateContext makes a context for the API bound to the calling thread, so GLES is bound
    // first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    m_context = eglCreateContext(m_display, m_config, EGL_NO_CONTEXT, contextAttributes);
    if (m_context == EGL_NO_CONTEXT) {
        log("GLView: cannot create a GLES2 context (0x%x)", eglGetError());
        return false;
    }
    return makeCurrent();
}

// The display tells whether there is anything to destroy, so a second call, such as the
// destructor's after a failed create, returns at once.
void EglPbufferBackend::destroy()
{
    if (m_display == EGL_NO_DISPLAY)
        return;
    dropFence();
    // EGL keeps a destroyed context alive while it is current, so it is released first. If another
    // view's context is current, it stays so.
    if (eglGetCurrentContext() == m_context)
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context != EGL_NO_CONTEXT)
        eglDestroyContext(m_display, m_context);
    if (m_surface != EGL_NO_SURFACE)
        eglDestroySurface(m_display, m_surface);
    m_context = EGL_NO_CONTEXT;
    m_surface = EGL_NO_SURFACE;
    // The display is not terminated: EGL hands the same display to every
    // view of the process, and terminating it would kill their contexts too.
    m_display = EGL_NO_DISPLAY;
}

bool EglPbufferBackend::recreateContext()
{
    // The display and surface outlive a failure here, so the call can be repeated.
    if (m_display == EGL_NO_DISPLAY)
        return false;
    dropFence();
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context != EGL_NO_CONTEXT)
        eglDestroyContext(m_display, m_context);
    m_context = EGL_NO_CONTEXT;
    return createContext();
}

bool EglPbufferBackend::makeCurrent()
{
    if (m_context == EGL_NO_CONTEXT)
        return false;
    if (!eglMakeCurrent(m_display, m_surface, m_surface, m_context)) {
        log("GLView: eglMakeCurrent failed (0x%x)", eglGetError());
        return false;
    }
    return true;
}

void EglPbufferBackend::swapBuffers()
{
    // A pbuffer has one buffer; swapping only marks the frame's end.
    if (m_surface == EGL_NO_SURFACE)
        return;
    eglSwapBuffers(m_display, m_surface);
    // The answer depends on the display, so it is asked once per back end, while the function
    // pointers below are shared by all of them.
    if (!m_fenceChecked) {
        m_fenceChecked = true;
        const char* extensions = eglQueryString(m_display, EGL_EXTENSIONS);
        m_hasFence = extensions && std::strstr(extensions, "EGL_KHR_fence_sync");
    }
    static auto createSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
    static auto waitSync = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
    // eglGetProcAddress may return a pointer for a function the display does not support, so the
    // extension list has to agree. Without fences, glFinish waits for the whole frame.
    if (!m_hasFence || !createSync || !waitSync) {
        glFinish();
        return;
    }
    // The frame just ended is drawn while the next one is built; the one
    // before it must be done by now.
    EGLSyncKHR fence = createSync(m_display, EGL_SYNC_FENCE_KHR, nullptr);
    // The first call finds no older fence, so it flushes and keeps fence 1; the second makes fence
    // 2, waits for fence 1 and keeps fence 2. The flush bit sends pending commands off, without
    // which an endless wait might not end.
    if (m_fence)
        waitSync(m_display, static_cast<EGLSyncKHR>(m_fence), EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
    else
        glFlush();
    dropFence();
    m_fence = fence == EGL_NO_SYNC_KHR ? nullptr : fence;
    // Without a new fence the next call would have nothing to wait for, so this one waits for
    // everything.
    if (!m_fence)
        glFinish();
}

// The sync object belongs to the display, so this must run while m_display is still set.
void EglPbufferBackend::dropFence()
{
    static auto destroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
    if (m_fence && destroySync)
        destroySync(m_display, static_cast<EGLSyncKHR>(m_fence));
    m_fence = nullptr;
}

void EglPbufferBackend::getDrawableSize(int& width, int& height) const
{
    // The requested size is the real one: unless asked for the largest pbuffer, EGL fails rather
    // than giving a smaller one.
    width = m_width;
    height = m_height;
}

} // namespace engine
