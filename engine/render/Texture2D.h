#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/TextureCoverage.h"

namespace engine {

class Image;

// A GLES2 texture. Sides need not be powers of two, but then only
// ClampToEdge wraps: Repeat (and MirroredRepeat) are refused, as GLES2
// cannot sample such a texture. No mipmaps are built, so minification is
// Nearest or Linear. New textures filter linearly and clamp.
class Texture2D : public Ref {
public:
    enum class PixelFormat { RGBA8888, RGB888, RGB565, RGBA4444, A8, I8, AI88 };
    // The values are GL's, so they pass to GL as they are; any other value
    // (a mipmap filter, say) is refused.
    enum class Filter : unsigned { Nearest = 0x2600, Linear = 0x2601 };
    enum class Wrap : unsigned { Repeat = 0x2901, ClampToEdge = 0x812F, MirroredRepeat = 0x8370 };

    struct TexParams {
        Filter minFilter = Filter::Linear;
        Filter magFilter = Filter::Linear;
        Wrap wrapS = Wrap::ClampToEdge;
        Wrap wrapT = Wrap::ClampToEdge;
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

    // The GL texture name; 0 when there is none.
    unsigned getName() const { return m_name; }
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
    // Empty and opaque parts, from the pixels of the last upload.
    const TextureCoverage& getCoverage() const { return m_coverage; }
    // For a texture that becomes a render target: its pixels change on the
    // GPU, out of sight.
    void forgetCoverage() { m_coverage = TextureCoverage(); }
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

    unsigned m_name = 0;
    int m_pixelsWide = 0;
    int m_pixelsHigh = 0;
    PixelFormat m_format = PixelFormat::RGBA8888;
    Size m_contentSize;
    bool m_premultipliedAlpha = false;
    TexParams m_params;
    TextureCoverage m_coverage;
};

} // namespace engine
