#pragma once

#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

// A render target whose framebuffer the framework sets up itself: a texture
// of the size (powers of two where the GL lacks free sizes) drawn into
// between begin and end and shown through a flipped child sprite. The
// EGL-image path is switched off on this platform.
class QMRenderTexture : public engine::Node {
public:
    static constexpr unsigned kDepth24Stencil8 = 0x88F0; // GL_DEPTH24_STENCIL8_OES

    // Size in points; depthStencilFormat 0 for none. Null when GL refuses.
    static QMRenderTexture* create(int width, int height,
                                   engine::Texture2D::PixelFormat format = engine::Texture2D::PixelFormat::RGBA8888,
                                   unsigned depthStencilFormat = 0);

    ~QMRenderTexture() override;
    virtual bool initWithWidthAndHeight(int width, int height, engine::Texture2D::PixelFormat format,
                                        unsigned depthStencilFormat);
    virtual bool getIsSupportEGLImage() const { return m_supportEGLImage; }
    virtual void setIsSupportEGLImage(bool support) { m_supportEGLImage = support; }

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    bool isBegun() const { return m_begun; }
    // The buffer belongs to the texture here: nothing to lock.
    void lockBuffer() {}
    void unlockBuffer() {}

    engine::Sprite* getSprite() const { return m_sprite; }
    engine::Texture2D* getTexture() const { return m_texture; }
    unsigned getFramebuffer() const { return m_framebuffer; }
    engine::Texture2D::PixelFormat getPixelFormat() const { return m_pixelFormat; }

private:
    void deleteBuffers();

    bool m_supportEGLImage = false;
    unsigned m_framebuffer = 0;
    unsigned m_depthBuffer = 0;
    int m_savedFramebuffer = 0;
    int m_savedViewport[4] = {0, 0, 0, 0};
    engine::Texture2D* m_texture = nullptr;
    engine::Texture2D* m_secondTexture = nullptr;
    engine::Texture2D::PixelFormat m_pixelFormat = engine::Texture2D::PixelFormat::RGBA8888;
    engine::Sprite* m_sprite = nullptr;
    int m_pixelsWide = 0;
    int m_pixelsHigh = 0;
    float m_width = 0;
    float m_height = 0;
    bool m_begun = false;
    bool m_pushedRenderTarget = false;
};
