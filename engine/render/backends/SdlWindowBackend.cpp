/*
 * Opens an SDL2 window with a GLES2 context and turns SDL's events into WindowEvents. Creation
 * starts the video subsystem, then makes the window and the context; destroy undoes these in
 * reverse, going by the members that are set, so it also clears up a half-finished create. In
 * offscreen mode the window is hidden, swaps do not wait for a display, and glFinish paces the
 * frames instead.
 */
#include "engine/render/backends/SdlWindowBackend.h"

#include "engine/input/WindowEvent.h"
#include "engine/platform/Log.h"
#include "engine/render/GL.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace engine {

namespace {

// Further buttons, such as those on the side of a mouse, become Other, so their presses are still
// reported.
WindowEvent::MouseButton buttonOf(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return WindowEvent::MouseButton::Left;
    case SDL_BUTTON_MIDDLE: return WindowEvent::MouseButton::Middle;
    case SDL_BUTTON_RIGHT: return WindowEvent::MouseButton::Right;
    default: return WindowEvent::MouseButton::Other;
    }
}

// SDL keycodes follow the keyboard layout, so SDLK_f is the key that types f wherever it sits.
WindowEvent::Key keyOf(SDL_Keycode key)
{
    using Key = WindowEvent::Key;
    switch (key) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_RETURN: return Key::Return;
    case SDLK_KP_ENTER: return Key::KeypadEnter;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_f: return Key::F;
    case SDLK_F12: return Key::F12;
    default: return Key::Other;
    }
}

// False for the events nothing above the back end acts on.
bool translate(const SDL_Event& from, WindowEvent& to)
{
    using Type = WindowEvent::Type;
    // SDL_Event is a union: the type decides which member may be read, so each case reads its own.
    switch (from.type) {
    case SDL_QUIT: to.type = Type::Quit; return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        to.type = from.type == SDL_MOUSEBUTTONDOWN ? Type::MouseDown : Type::MouseUp;
        to.x = from.button.x;
        to.y = from.button.y;
        to.button = buttonOf(from.button.button);
        return true;
    case SDL_MOUSEMOTION:
        to.type = Type::MouseMove;
        to.x = from.motion.x;
        to.y = from.motion.y;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        to.type = from.type == SDL_KEYDOWN ? Type::KeyDown : Type::KeyUp;
        to.key = keyOf(from.key.keysym.sym);
        // A key held down sends more KeyDown events; this flag tells them from the first press.
        to.repeat = from.key.repeat != 0;
        return true;
    case SDL_TEXTINPUT:
        to.type = Type::TextInput;
        // SDL gives the text as UTF-8, so one character may take several bytes.
        to.text = from.text.text;
        return true;
    case SDL_WINDOWEVENT:
        if (from.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            to.type = Type::FocusGained;
            return true;
        }
        if (from.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            to.type = Type::FocusLost;
            return true;
        }
        // Other window events, such as moves and resizes, are not passed on.
        return false;
    default: return false;
    }
}

} // namespace

SdlWindowBackend::~SdlWindowBackend() { destroy(); }

bool SdlWindowBackend::create(int width, int height, const std::string& title)
{
    // SDL reads the hint when video starts, so it must be set before that; if video is already
    // running, its driver stays.
    if (m_offscreen && !SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("GLView: SDL video cannot start: %s", SDL_GetError());
        return false;
    }
    // SDL counts the starts of a subsystem, so this one needs exactly one quit; from here on
    // destroy sees to it.
    m_videoStarted = true;
    // The offscreen driver may also have been chosen elsewhere, for instance through the
    // environment; the mode then follows the driver in use.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "offscreen") == 0)
        m_offscreen = true;

    // SDL picks the window's pixel format from these attributes, so they must be set before the
    // window is created.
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
    // SDL makes a new context current, so no makeCurrent call follows.
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        log("GLView: cannot create a GLES2 context: %s", SDL_GetError());
        destroy();
        return false;
    }
    // The interval applies to the current context, so it is set after the context exists; 1 waits
    // for the display's refresh, 0 does not wait.
    SDL_GL_SetSwapInterval(m_offscreen ? 0 : 1);
    return true;
}

void SdlWindowBackend::destroy()
{
    // The context goes before the window it was made for. Each handle is cleared, so a second call
    // does nothing.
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

bool SdlWindowBackend::recreateContext()
{
    if (!m_window)
        return false;
    if (m_context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    // A failure leaves m_context null, so makeCurrent returns false until a later call succeeds.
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
    // No display refresh holds back an offscreen swap, so this wait keeps frames from piling up in
    // the driver.
    if (m_offscreen)
        glFinish();
}

void SdlWindowBackend::pollEvents(const std::function<void(const WindowEvent&)>& callback)
{
    if (!m_window)
        return;
    SDL_Event event;
    // The event is made afresh on each pass, so no field carries over from the one before. Without
    // a callback the queue is still emptied.
    while (SDL_PollEvent(&event)) {
        WindowEvent translated;
        if (callback && translate(event, translated))
            callback(translated);
    }
}

void SdlWindowBackend::getDrawableSize(int& width, int& height) const
{
    // Both are set first, so the caller gets 0 x 0 when there is no window.
    width = height = 0;
    if (m_window)
        SDL_GL_GetDrawableSize(m_window, &width, &height);
}

} // namespace engine
