#pragma once

#include "engine/base/Ref.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/Texture2D.h"

#include <string>

namespace engine {

class Image;

// An off-screen target: a colour texture with a framebuffer and, by default,
// a packed 24-bit depth / 8-bit stencil renderbuffer. Between begin and end
// one design point is one texture pixel (times the content scale factor):
// the viewport and projection cover the texture, the model-view starts at
// identity (a node drawn inside gets its own transform only), and the
// window's scissor is put aside; end() restores all of it. Scissor
// rectangles set through GLView inside begin/end are still given in points
// and land on the texture's pixels.
class RenderTexture : public Ref {
public:
    // Depth-stencil formats, as GL numbers them.
    static constexpr unsigned kDepth24Stencil8 = 0x88F0; // GL_DEPTH24_STENCIL8_OES
    static constexpr unsigned kDepth16 = 0x81A5;         // GL_DEPTH_COMPONENT16
    static constexpr unsigned kNoDepthStencil = 0;

    // Size in points. The colour format must be one GL can render to
    // (RGBA8888, RGB888, RGB565, RGBA4444). depthStencilFormat is
    // kDepth24Stencil8, kDepth16 or kNoDepthStencil. Without
    // OES_packed_depth_stencil the packed format becomes a 16-bit depth and
    // an 8-bit stencil renderbuffer.
    static RenderTexture* create(int width, int height,
                                 Texture2D::PixelFormat format = Texture2D::PixelFormat::RGBA8888,
                                 unsigned depthStencilFormat = kDepth24Stencil8);

    RenderTexture() = default;
    ~RenderTexture() override;
    bool init(int width, int height, Texture2D::PixelFormat format, unsigned depthStencilFormat);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depth);
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    void end();
    bool isBegun() const { return m_begun; }

    // RGBA bytes of a rectangle in texture pixels, tightly packed, bottom
    // row first (as GL reads them). Works inside and outside begin/end.
    bool readPixels(void* rgba, int x, int y, int width, int height);
    bool readPixels(void* rgba) { return readPixels(rgba, 0, 0, m_pixelsWide, m_pixelsHigh); }

    // A new image of the texture, owned by the caller (release it): upright
    // (top row first) unless flipped is false, which keeps GL's bottom-up
    // rows. Its pixels are premultiplied, as the engine draws. Null on error.
    Image* newImage(bool flipped = true);
    // Saves the upright picture as PNG at the path as given.
    bool saveToFile(const std::string& path, bool withAlpha = true);

    Texture2D* getTexture() const { return m_texture.get(); }
    int getPixelsWide() const { return m_pixelsWide; }
    int getPixelsHigh() const { return m_pixelsHigh; }
    unsigned getFramebuffer() const { return m_framebuffer; }
    // Whether the depth-stencil attachment has stencil bits.
    bool hasStencil() const { return m_hasStencil; }

private:
    void beginWithClearFlags(float r, float g, float b, float a, float depth, int stencil, unsigned flags);
    bool attachDepthStencil(unsigned depthStencilFormat);
    void deleteBuffers();

    RefPtr<Texture2D> m_texture;
    unsigned m_framebuffer = 0;
    unsigned m_depthBuffer = 0;
    unsigned m_stencilBuffer = 0;
    bool m_hasStencil = false;
    int m_pixelsWide = 0;
    int m_pixelsHigh = 0;
    float m_width = 0;
    float m_height = 0;
    float m_pixelsPerPoint = 1;

    bool m_begun = false;
    int m_savedFramebuffer = 0;
    int m_savedViewport[4] = {0, 0, 0, 0};
    int m_savedScissorBox[4] = {0, 0, 0, 0};
    bool m_savedScissorEnabled = false;
    bool m_pushedRenderTarget = false;
};

} // namespace engine
