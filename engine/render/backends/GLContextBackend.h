#pragma once

#include <functional>
#include <string>

namespace engine {

struct WindowEvent;

// What GLView needs from a platform: a GLES2 context with a default
// framebuffer of RGBA8, 24 depth and 8 stencil bits. One implementation per
// platform; GLView picks one at run time.
class GLContextBackend {
public:
    virtual ~GLContextBackend() = default;

    virtual bool create(int width, int height, const std::string& title) = 0;
    virtual void destroy() = 0;
    // Drops the context and makes a fresh one on the same surface, as a phone
    // does when the app comes back after losing its context.
    virtual bool recreateContext() = 0;
    virtual bool makeCurrent() = 0;
    // Ends a frame. Where no swap throttles the frames (headless), it waits
    // until the driver holds no more than the frame just ended and the one
    // before it: otherwise it queues frame after frame, each with copies of
    // what it draws.
    virtual void swapBuffers() = 0;
    // Hands each pending window event to the callback (none headless).
    virtual void pollEvents(const std::function<void(const WindowEvent&)>& callback) = 0;
    // Size of the default framebuffer in pixels.
    virtual void getDrawableSize(int& width, int& height) const = 0;
    virtual bool isHeadless() const = 0;
    virtual const char* getName() const = 0;
};

} // namespace engine
