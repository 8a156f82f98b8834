#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <GLES2/gl2.h>

namespace engine {

class Image;

// A GLES2 texture. Sides need not be powers of two, but then only
// GL_CLAMP_TO_EDGE wraps: REPEAT (and MIRRORED_REPEAT) are refused, as GLES2
// cannot sample such a texture. No mipmaps are built, so minification is
// GL_NEAREST or GL_LINEAR. New textures filter linearly and clamp.
class Texture2D : public Ref {
public:
    enum class PixelFormat { RGBA8888, RGB888, RGB565, RGBA4444, A8, I8, AI88 };

    struct TexParams {
        GLenum minFilter = GL_LINEAR;
        GLenum magFilter = GL_LINEAR;
        GLenum wrapS = GL_CLAMP_TO_EDGE;
        GLenum wrapT = GL_CLAMP_TO_EDGE;
    };

    // The image's RGBA pixels converted to the format.
    [[nodiscard]] static Texture2D* createWithImage(Image* image, PixelFormat format = PixelFormat::RGBA8888);
    // Tightly packed rows already in the format; the first row is texture
    // coordinate t = 0, the picture's top when drawn. Data may be null for an
    // uninitialised texture.
    [[nodiscard]] static Texture2D* createWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh,
                                     Size contentSize);

    Texture2D() = default;
    ~Texture2D() override;
    [[nodiscard]] bool initWithImage(Image* image, PixelFormat format = PixelFormat::RGBA8888);
    [[nodiscard]] bool initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh, Size contentSize);
    // Uploads the image again in the texture's own format and parameters
    // after the context was recreated (the old name belonged to the lost
    // context and is not deleted).
    bool reloadWithImage(Image* image);
    // Forgets the name without deleting it: its context is gone and a new
    // context may use the same number for another texture.
    void dropLostName() { m_name = 0; }

    // False, leaving the parameters as they were, for a wrap or filter the
    // texture cannot use.
    bool setTexParameters(const TexParams& params);
    const TexParams& getTexParameters() const { return m_params; }
    void setAntiAliasTexParameters();
    void setAliasTexParameters();

    GLuint getName() const { return m_name; }
    int getPixelsWide() const { return m_pixelsWide; }
    int getPixelsHigh() const { return m_pixelsHigh; }
    PixelFormat getPixelFormat() const { return m_format; }
    // In points (pixels divided by the content scale factor).
    Size getContentSize() const { return m_contentSize; }
    Size getContentSizeInPixels() const
    {
        return {static_cast<float>(m_pixelsWide), static_cast<float>(m_pixelsHigh)};
    }
    bool hasPremultipliedAlpha() const { return m_premultipliedAlpha; }
    void setPremultipliedAlpha(bool premultiplied) { m_premultipliedAlpha = premultiplied; }

    // Draw the whole texture with the position-texture program, blended
    // for its alpha kind, through the current matrices.
    void drawAtPoint(Point point);
    void drawInRect(const Rect& rect);

    static unsigned getBitsPerPixel(PixelFormat format);
    static bool isPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

private:
    bool upload(const void* data);
    void applyTexParameters();

    GLuint m_name = 0;
    int m_pixelsWide = 0;
    int m_pixelsHigh = 0;
    PixelFormat m_format = PixelFormat::RGBA8888;
    Size m_contentSize;
    bool m_premultipliedAlpha = false;
    TexParams m_params;
};

} // namespace engine
