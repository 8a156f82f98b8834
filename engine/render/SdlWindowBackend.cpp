/*
 * Runs an SDL window and its OpenGL ES 2 context, shown on screen or hidden under SDL's offscreen
 * driver. create() starts SDL video, then makes the window, then the context, and a failure after
 * video has started goes through destroy(), which takes down whatever exists so far. The other
 * methods check for the window first, so before create() or after destroy() they do nothing or
 * report failure.
 */
#include "engine/render/SdlWindowBackend.h"

#include "engine/platform/Log.h"
#include "engine/render/GL.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace engine {

SdlWindowBackend::~SdlWindowBackend() { destroy(); }

bool SdlWindowBackend::create(int width, int height, const std::string& title)
{
    // SDL reads the driver hint when video starts, so it is set before that and skipped if video
    // is already running.
    if (m_offscreen && !SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("GLView: SDL video cannot start: %s", SDL_GetError());
        return false;
    }
    m_videoStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver actually chosen decides: offscreen mode also turns on when SDL picked that driver
    // by itself.
    if (driver && std::strcmp(driver, "offscreen") == 0)
        m_offscreen = true;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | (m_offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!m_window) {
        log("GLView: cannot open a %dx%d window: %s", width, height, SDL_GetError());
        destroy();
        return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        log("GLView: cannot create a GLES2 context: %s", SDL_GetError());
        destroy();
        return false;
    }
    SDL_GL_SetSwapInterval(m_offscreen ? 0 : 1);
    return true;
}

// Tears down in reverse order of creation. Clearing each member makes a second call harmless, and
// m_videoStarted pairs one quit with one successful start, as SDL counts them.
void SdlWindowBackend::destroy()
{
    if (m_context) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
        m_context = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_videoStarted = false;
    }
}

// Keeps the window but loses the GL objects of the old context, so textures and programs must be
// reloaded afterwards. On failure m_context is null and makeCurrent() returns false.
bool SdlWindowBackend::recreateContext()
{
    if (!m_window)
        return false;
    if (m_context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        log("GLView: cannot recreate the GLES2 context: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlWindowBackend::makeCurrent()
{
    return m_window && m_context && SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)) == 0;
}

void SdlWindowBackend::swapBuffers()
{
    if (!m_window)
        return;
    SDL_GL_SwapWindow(m_window);
    if (m_offscreen)
        glFinish();
}

void SdlWindowBackend::pollEvents(const std::function<void(const SDL_Event&)>& callback)
{
    if (!m_window)
        return;
    SDL_Event event;
    // The queue is drained even without a callback. The event is one local overwritten on each
    // pass, so a callback must copy what it keeps.
    while (SDL_PollEvent(&event))
        if (callback)
            callback(event);
}

void SdlWindowBackend::getDrawableSize(int& width, int& height) const
{
    width = height = 0;
    if (m_window)
        SDL_GL_GetDrawableSize(m_window, &width, &height);
}

} // namespace engine
