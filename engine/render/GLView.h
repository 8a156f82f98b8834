#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GLContextBackend;
struct WindowEvent;

// The surface the engine draws on: an SDL2 window with a GLES2 context, or a
// headless one (EGL pbuffer on Mesa, else SDL's offscreen driver). Maps the
// design resolution onto the frame with the show-all policy: one uniform
// scale, the picture centred, bars where the aspect ratios differ.
//
// Render textures push their own point-to-pixel mapping while bound
// (pushRenderTarget/popRenderTarget), so viewport and scissor rectangles keep
// being given in design points and land on the texture's pixels.
class GLView : public Ref {
public:
    enum class Mode {
        Auto,     // a window when a display is there, otherwise headless
        Window,
        Headless,
    };
    using EventCallback = std::function<void(const WindowEvent&)>;

    static constexpr float kDefaultFrameWidth = 1136;
    static constexpr float kDefaultFrameHeight = 640;
    static constexpr float kDefaultDpi = 320;

    // Null when no context could be made. The new view becomes the current one.
    static GLView* create(Mode mode = Mode::Auto, Size frameSize = {kDefaultFrameWidth, kDefaultFrameHeight},
                          const std::string& title = "");
    GLView();
    bool init(Mode mode, Size frameSize, const std::string& title);
    ~GLView() override;
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    // The view made or made current last; null after its end().
    static GLView* getCurrent();
    bool makeCurrent();

    bool isOpenGLReady() const { return m_backend != nullptr; }
    bool isHeadless() const;
    const char* getBackendName() const;
    // Closes the window and drops the context.
    void end();
    // Drops the GL context and makes a new one, as a phone does after the app
    // lost it. Every GL object is gone: reload programs and textures after it.
    bool recreateContext();

    // Ends the frame; headless, it also waits until the frame is drawn, so
    // the driver holds one frame at a time.
    void swapBuffers();
    // Delivers the window's pending events to the callback (nothing headless).
    void pollEvents();
    void setEventCallback(EventCallback callback) { m_eventCallback = std::move(callback); }

    // Frame: the default framebuffer, in pixels.
    Size getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height);
    Size getDesignResolutionSize() const { return m_designSize; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Where the design area lies in the frame, in pixels.
    const Rect& getViewPortRect() const { return m_viewPortRect; }
    // Show-all keeps the whole design area visible.
    Size getVisibleSize() const { return m_designSize; }
    Point getVisibleOrigin() const { return Point::ZERO; }

    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return m_contentScaleFactor; }
    void setDeviceDpi(float dpi) { m_deviceDpi = dpi; }
    float getDeviceDpi() const { return m_deviceDpi; }

    void setViewPortInPoints(float x, float y, float width, float height);
    void setScissorInPoints(float x, float y, float width, float height);
    bool isScissorEnabled() const;
    // The current scissor box, in points.
    Rect getScissorRect() const;

    // While a render texture is bound: points map to its pixels by this scale
    // (its content scale factor), with no viewport offset.
    void pushRenderTarget(float pixelsPerPoint);
    void popRenderTarget();
    bool isRenderTargetBound() const { return !m_renderTargets.empty(); }

    // The default framebuffer as RGBA bytes, top row first, frame size.
    // Read before swapBuffers: a swapped window's back buffer is undefined.
    bool readPixels(std::vector<unsigned char>& rgba) const;

private:
    void updateDesignResolution();
    void setupContextState();

    std::unique_ptr<GLContextBackend> m_backend;
    EventCallback m_eventCallback;
    Size m_frameSize;
    Size m_designSize;
    float m_scaleX = 1;
    float m_scaleY = 1;
    Rect m_viewPortRect;
    float m_contentScaleFactor = 1;
    float m_deviceDpi = kDefaultDpi;
    std::vector<float> m_renderTargets;
};

} // namespace engine
