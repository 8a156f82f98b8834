#pragma once

#include "engine/base/Ref.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>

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
    static constexpr GLenum kDepth24Stencil8 = 0x88F0; // GL_DEPTH24_STENCIL8_OES
    static constexpr GLenum kNoDepthStencil = 0;

    // Size in points. The colour format must be one GL can render to
    // (RGBA8888, RGB888, RGB565, RGBA4444). depthStencilFormat is
    // kDepth24Stencil8, GL_DEPTH_COMPONENT16 or kNoDepthStencil. Without
    // OES_packed_depth_stencil the packed format becomes a 16-bit depth and
    // an 8-bit stencil renderbuffer.
    [[nodiscard]] static RenderTexture* create(int width, int height,
                                 Texture2D::PixelFormat format = Texture2D::PixelFormat::RGBA8888,
                                 GLenum depthStencilFormat = kDepth24Stencil8);

    RenderTexture() = default;
    ~RenderTexture() override;
    [[nodiscard]] bool init(int width, int height, Texture2D::PixelFormat format, GLenum depthStencilFormat);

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
    GLuint getFramebuffer() const { return m_framebuffer; }
    // Whether the depth-stencil attachment has stencil bits.
    bool hasStencil() const { return m_hasStencil; }

private:
    void beginWithClearFlags(float r, float g, float b, float a, float depth, int stencil, GLbitfield flags);
    bool attachDepthStencil(GLenum depthStencilFormat);
    void deleteBuffers();

    RefPtr<Texture2D> m_texture;
    GLuint m_framebuffer = 0;
    GLuint m_depthBuffer = 0;
    GLuint m_stencilBuffer = 0;
    bool m_hasStencil = false;
    int m_pixelsWide = 0;
    int m_pixelsHigh = 0;
    float m_width = 0;
    float m_height = 0;
    float m_pixelsPerPoint = 1;

    bool m_begun = false;
    GLint m_savedFramebuffer = 0;
    GLint m_savedViewport[4] = {0, 0, 0, 0};
    GLint m_savedScissorBox[4] = {0, 0, 0, 0};
    bool m_savedScissorEnabled = false;
    bool m_pushedRenderTarget = false;
};

} // namespace engine
