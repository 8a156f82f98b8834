#pragma once

#include "engine/render/backends/GLContextBackend.h"

struct SDL_Window;

namespace engine {

// An SDL2 window with a GLES2 context. With SDL's offscreen video driver the
// same code runs without a display, which is the headless fallback.
class SdlWindowBackend : public GLContextBackend {
public:
    explicit SdlWindowBackend(bool offscreen) : m_offscreen(offscreen) {}
    ~SdlWindowBackend() override;

    bool create(int width, int height, const std::string& title) override;
    void destroy() override;
    bool recreateContext() override;
    bool makeCurrent() override;
    void swapBuffers() override;
    void pollEvents(const std::function<void(const WindowEvent&)>& callback) override;
    void getDrawableSize(int& width, int& height) const override;
    bool isHeadless() const override { return m_offscreen; }
    const char* getName() const override { return m_offscreen ? "sdl-offscreen" : "sdl-window"; }

private:
    bool m_offscreen;
    bool m_videoStarted = false;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
};

} // namespace engine
