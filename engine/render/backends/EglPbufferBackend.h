#pragma once

#include "engine/render/backends/GLContextBackend.h"

#include <EGL/egl.h>

namespace engine {

// Headless GLES2 through EGL: a pbuffer surface on Mesa's surfaceless
// platform, so no display server is needed.
class EglPbufferBackend : public GLContextBackend {
public:
    ~EglPbufferBackend() override;

    bool create(int width, int height, const std::string& title) override;
    void destroy() override;
    bool recreateContext() override;
    bool makeCurrent() override;
    void swapBuffers() override;
    void pollEvents(const std::function<void(const WindowEvent&)>&) override {}
    void getDrawableSize(int& width, int& height) const override;
    bool isHeadless() const override { return true; }
    const char* getName() const override { return "egl-pbuffer"; }

private:
    bool createContext();
    void dropFence();

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLConfig m_config = nullptr;
    EGLSurface m_surface = EGL_NO_SURFACE;
    EGLContext m_context = EGL_NO_CONTEXT;
    // Marks the end of the frame before the last; null without EGL_KHR_fence_sync.
    void* m_fence = nullptr;
    bool m_fenceChecked = false;
    bool m_hasFence = false;
    int m_width = 0;
    int m_height = 0;
};

} // namespace engine
